// A debounced commit that Save, Save As, the close guard and Copy to LLM can
// apply at once: while a commit waits, it is registered with the page's
// pending edits, and applying it there runs it now instead of later.
import { pendingEdits as pagePendingEdits, type PendingEdits } from '../pending-edits';
import { COMMIT_DELAY_MS, debounce } from './debounce';

export interface PendingCommit {
  /** (Re)starts the wait; the commit runs once, the delay after the last call. */
  schedule(): void;
  /** Runs a waiting commit now; does nothing when none waits. */
  flush(): void;
  readonly pending: boolean;
}

export interface PendingCommitOptions {
  delayMs?: number;
  edits?: PendingEdits;
}

export function createPendingCommit(commit: () => void, options: PendingCommitOptions = {}): PendingCommit {
  const edits = options.edits ?? pagePendingEdits;
  let unregister: (() => void) | undefined;
  // The timer of a flushed commit still fires; with nothing waiting it does nothing.
  const runWaiting = () => {
    if (!unregister) return;
    unregister();
    unregister = undefined;
    commit();
  };
  const later = debounce(runWaiting, options.delayMs ?? COMMIT_DELAY_MS);
  return {
    schedule() {
      unregister ??= edits.register(runWaiting);
      later();
    },
    flush: runWaiting,
    get pending() {
      return unregister !== undefined;
    },
  };
}
