// Edits that have not reached the diagram yet: form input waiting for its
// debounced commit, and a label being typed on the canvas. Saving, closing
// and opening apply them first, so the last keystrokes are never left out.
// The panels' forms register here; the frame and the quick bar apply them.

type ErrorLog = (message: string, error: unknown) => void;

const consoleErrorLog: ErrorLog = (message, error) => console.error(message, error);

/** Applies one source's waiting edit now; does nothing when none waits. */
export type PendingEditFlush = () => void;

export interface PendingEdits {
  /** Answers the function that removes the registration. */
  register(flush: PendingEditFlush): () => void;
  flushAll(): void;
}

export function createPendingEdits(logError: ErrorLog = consoleErrorLog): PendingEdits {
  const sources = new Set<PendingEditFlush>();
  return {
    register(flush) {
      sources.add(flush);
      return () => sources.delete(flush);
    },
    flushAll() {
      for (const flush of [...sources]) {
        try {
          flush();
        } catch (error) {
          logError('Applying a pending edit failed:', error);
        }
      }
    },
  };
}

/** The page's one registry; the panels' forms register their commits here. */
export const pendingEdits = createPendingEdits();

interface LabelEditing {
  isActive(): boolean;
  complete(): void;
}

interface ServiceSource {
  getService<T = unknown>(name: string): T | undefined;
}

/** Flushes the registered edits and finishes a label editor open on the canvas. */
export function applyPendingEdits(
  edits: PendingEdits,
  editor: ServiceSource | null,
  logError: ErrorLog = consoleErrorLog,
): void {
  edits.flushAll();
  try {
    const labels = editor?.getService<LabelEditing>('directEditing');
    if (labels?.isActive()) labels.complete();
  } catch (error) {
    logError('Finishing the label editor failed:', error);
  }
}
