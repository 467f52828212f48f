// The window's part in a relaunch after an update: before the shell installs
// the update it asks each window in turn, with a ticket, and the window
// answers "asking" at once, then "ready" when its changes are saved (or the
// user chose not to save them, or there are none) and "cancel" when they
// stay: a dismissed question, or a save that did not finish. A cancel stops
// the relaunch, and the update stays ready.
import { consoleErrorLog, type ErrorLog } from '../flow-boundary';
import { settleUnsavedChanges, type UnsavedChangesOptions } from './unsaved-changes';

export type RelaunchAnswer = 'asking' | 'ready' | 'cancel';

export interface RelaunchGuardOptions extends UnsavedChangesOptions {
  applyPendingEdits(): void;
  answer(ticket: number, answer: RelaunchAnswer): Promise<void>;
  logError?: ErrorLog;
}

export class RelaunchGuard {
  readonly #o: RelaunchGuardOptions;

  constructor(options: RelaunchGuardOptions) {
    this.#o = options;
  }

  /** "update:relaunch-requested" with its ticket; never rejects. */
  relaunchRequested = async (ticket: number): Promise<void> => {
    await this.#send(ticket, 'asking');
    let ready = false;
    try {
      this.#o.applyPendingEdits();
      ready = !this.#o.isDirty() || (await settleUnsavedChanges(this.#o));
    } catch (error) {
      this.#log('The question before the relaunch failed:', error);
    }
    await this.#send(ticket, ready ? 'ready' : 'cancel');
  };

  async #send(ticket: number, answer: RelaunchAnswer): Promise<void> {
    try {
      await this.#o.answer(ticket, answer);
    } catch (error) {
      this.#log('Answering the relaunch question failed:', error);
    }
  }

  #log(what: string, error: unknown): void {
    (this.#o.logError ?? consoleErrorLog)(what, error);
  }
}
