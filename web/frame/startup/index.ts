// The page's start-up sequence, each step awaited before the next: kinds
// together with the blank diagram, the pending file, the thirteen event
// subscriptions and finally the close guard. A failing step is logged and the sequence goes
// on, so a window always ends up with its menu events and its close guard.
import { consoleErrorLog, logFailure, type ErrorLog } from '../flow-boundary';
import type { DocumentStore } from '../stores';

export type Unsubscribe = () => void;

// Each step's end as a performance mark ("startup:kinds" ...), so that the
// start-up bench can tell where the time goes.
function markStep(step: string): void {
  globalThis.performance?.mark?.(`startup:${step}`);
}

export interface StartupOptions {
  loadTypeRegistry(): Promise<void>;
  showBlankDiagram(): Promise<void>;
  documents: Pick<DocumentStore, 'setFilePath' | 'markClean'>;
  fetchPendingFile(): Promise<string | null>;
  /** Loads the pending file; reports its own failures. */
  loadPendingFile(path: string): Promise<void>;
  /** One per event, all started at once. */
  subscriptions: readonly (() => Promise<Unsubscribe>)[];
  installCloseGuard(): Promise<Unsubscribe>;
  logError?: ErrorLog;
}

export class PageStartup {
  readonly #o: StartupOptions;
  readonly #logError: ErrorLog;
  readonly #unsubscribes: Unsubscribe[] = [];
  #disposed = false;
  #pendingFileTaken!: () => void;
  /** Settles once the pending file has been taken (and loaded, if any). */
  readonly pendingFileTaken = new Promise<void>((resolve) => (this.#pendingFileTaken = resolve));

  constructor(options: StartupOptions) {
    this.#o = options;
    this.#logError = options.logError ?? consoleErrorLog;
  }

  async run(): Promise<void> {
    const o = this.#o;
    markStep('begin');
    // The blank diagram holds no task: it is drawn and its step types kept
    // alike with or without the kinds, so it is imported while the kinds'
    // signatures are checked, and both are done before anything goes on.
    const kinds = this.#step('Loading the element kinds', () => o.loadTypeRegistry()).then(() => markStep('kinds'));
    await Promise.all([kinds, this.#step('Showing the blank diagram', () => o.showBlankDiagram())]);
    o.documents.setFilePath(null);
    o.documents.markClean();
    markStep('blank diagram');
    await this.#step('Opening the pending file', async () => {
      const path = await o.fetchPendingFile();
      if (path !== null) await o.loadPendingFile(path);
    });
    markStep('pending file');
    this.#pendingFileTaken();

    const subscribed = await Promise.allSettled(o.subscriptions.map(async (subscribe) => subscribe()));
    for (const outcome of subscribed) {
      if (outcome.status === 'fulfilled') this.#keep(outcome.value);
      else this.#logError('Subscribing to an event failed:', outcome.reason);
    }
    markStep('events');
    await this.#step('Installing the close guard', async () => this.#keep(await o.installCloseGuard()));
    markStep('close guard');
  }

  /** Ends every subscription, also those that arrive after this call. */
  dispose(): void {
    this.#disposed = true;
    for (const unsubscribe of this.#unsubscribes.splice(0)) this.#end(unsubscribe);
  }

  #keep(unsubscribe: Unsubscribe): void {
    if (this.#disposed) this.#end(unsubscribe);
    else this.#unsubscribes.push(unsubscribe);
  }

  #end(unsubscribe: Unsubscribe): void {
    try {
      unsubscribe();
    } catch (error) {
      this.#logError('Ending a subscription failed:', error);
    }
  }

  #step(what: string, run: () => Promise<void>): Promise<void> {
    return logFailure(what, run, this.#logError);
  }
}
