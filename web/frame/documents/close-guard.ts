// The guard on the window's close request: a window with unsaved changes
// asks "Save" or "Don't Save" and closes itself once that is settled.
import { consoleErrorLog, type ErrorLog } from '../flow-boundary';
import { settleUnsavedChanges, type UnsavedChangesOptions } from './unsaved-changes';

export interface CloseRequest {
  preventDefault(): void;
}

export interface CloseGuardOptions extends UnsavedChangesOptions {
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
      // A dismissed question keeps the window and its changes.
      if (await settleUnsavedChanges(this.#o)) await this.#o.destroy();
    } catch (error) {
      (this.#o.logError ?? consoleErrorLog)('The close guard failed:', error);
    } finally {
      this.#asking = false;
    }
  };
}
