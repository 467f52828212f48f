// The guard on the window's close request: a window with unsaved changes
// asks "Save" or "Don't Save" and closes itself once that is settled.
import { consoleErrorLog, type ErrorLog } from '../flow-boundary';
import type { CloseAnswer } from './close-question';

export interface CloseRequest {
  preventDefault(): void;
}

export interface CloseGuardOptions {
  isDirty(): boolean;
  filePath(): string | null;
  saveDocument(): Promise<void>;
  ask(filePath: string | null): Promise<CloseAnswer>;
  destroy(): Promise<void>;
  applyPendingEdits(): void;
  logError?: ErrorLog;
}

export class CloseGuard {
  readonly #o: CloseGuardOptions;
  #asking = false;

  constructor(options: CloseGuardOptions) {
    this.#o = options;
  }

  /** Holds the close while the document is dirty; never rejects. */
  confirmClose = async (request: CloseRequest): Promise<void> => {
    // A second request while the question is open is held and dropped.
    if (this.#asking) {
      request.preventDefault();
      return;
    }
    this.#o.applyPendingEdits();
    if (!this.#o.isDirty()) return;
    request.preventDefault();
    this.#asking = true;
    try {
      await this.#settle(await this.#o.ask(this.#o.filePath()));
    } catch (error) {
      (this.#o.logError ?? consoleErrorLog)('The close guard failed:', error);
    } finally {
      this.#asking = false;
    }
  };

  async #settle(answer: CloseAnswer): Promise<void> {
    // A dismissed question keeps the window and its changes.
    if (answer === 'dismissed') return;
    if (answer === 'save') {
      await this.#o.saveDocument();
      if (this.#o.isDirty()) return;
    }
    await this.#o.destroy();
  }
}
