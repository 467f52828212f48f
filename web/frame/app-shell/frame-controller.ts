// The window frame's logic, apart from its components: start-up, the file
// flows, the close guard, shortcuts and menu events, the title and the
// guide flag. Everything it touches comes in through its options.
import type { Readable } from 'svelte/store';
import type { EditorHandle } from '../../editor/diagram-editor';
import { newDiagramXml } from '../../editor/template';
import type { ShellWindow, UnlistenFn } from '../bridge';
import { CloseGuard } from '../documents/close-guard';
import { FileFlows } from '../documents/file-flows';
import { RelaunchGuard } from '../documents/relaunch-guard';
import { consoleErrorLog, type ErrorLog } from '../flow-boundary';
import { guideSeen, markGuideSeen } from '../guide/guide-flag';
import { applyPendingEdits, type PendingEdits } from '../../panels/pending-edits';
import { createShortcutHandler, MENU_EVENTS, type MenuAction, type ShortcutAction, type ShortcutEvent } from '../shortcuts';
import { PageStartup, type Unsubscribe } from '../startup';
import type { StorageSource } from '../../kinds/storage';
import type { AppStore, DocumentStore } from '../stores';
import { windowTitleText } from '../title';
import type { UpdatePrompts } from '../updates';
import type { FrameShell } from './frame-shell';

export const BLANK_DIAGRAM_NAME = 'Untitled Workflow';
/** The shell asks before a relaunch; addressed to one window at a time. */
export const RELAUNCH_REQUESTED_EVENT = 'update:relaunch-requested';

export interface FrameControllerOptions {
  shell: FrameShell;
  editor: () => EditorHandle | null;
  documents: DocumentStore;
  windowTitle: Readable<string>;
  app: AppStore;
  storage: StorageSource;
  loadTypeRegistry: () => Promise<void>;
  pendingEdits: PendingEdits;
  updates: UpdatePrompts;
  version: string;
  logError?: ErrorLog;
}

type Action = ShortcutAction | MenuAction;

export class FrameController {
  readonly #o: FrameControllerOptions;
  readonly #logError: ErrorLog;
  readonly flows: FileFlows;
  readonly closeGuard: CloseGuard;
  readonly relaunchGuard: RelaunchGuard;
  readonly #startup: PageStartup;
  readonly #unsubscribeTitle: () => void;
  /** Whether the guide shows when the page is built. */
  readonly guideInitiallyShown: boolean;
  readonly handleShortcutKey: (event: ShortcutEvent) => void;

  constructor(options: FrameControllerOptions) {
    this.#o = options;
    const logError = (this.#logError = options.logError ?? consoleErrorLog);
    const applyEdits = () => applyPendingEdits(options.pendingEdits, options.editor(), logError);

    this.flows = new FileFlows({
      docs: options.shell.docs,
      outerPosition: () => this.#window().outerPosition(),
      showError: (text) => options.shell.showError(text),
      editor: options.editor,
      documents: options.documents,
      app: options.app,
      applyPendingEdits: applyEdits,
      blankDiagramXml: () => newDiagramXml(BLANK_DIAGRAM_NAME),
      logError,
    });
    this.closeGuard = new CloseGuard({
      isDirty: () => this.flows.isDirty(),
      filePath: () => this.flows.filePath(),
      saveDocument: () => this.flows.saveDocument(),
      ask: (filePath) => options.shell.askUnsavedChanges(filePath),
      destroy: () => this.#window().destroy(),
      applyPendingEdits: applyEdits,
      logError,
    });
    this.relaunchGuard = new RelaunchGuard({
      isDirty: () => this.flows.isDirty(),
      filePath: () => this.flows.filePath(),
      saveDocument: () => this.flows.saveDocument(),
      ask: (filePath) => options.shell.askUnsavedChanges(filePath),
      applyPendingEdits: applyEdits,
      answer: (ticket, answer) => options.shell.answerRelaunch(ticket, answer),
      logError,
    });
    this.#startup = new PageStartup({
      loadTypeRegistry: options.loadTypeRegistry,
      showBlankDiagram: async () => {
        await options.editor()?.importXml(newDiagramXml(BLANK_DIAGRAM_NAME));
      },
      documents: options.documents,
      fetchPendingFile: () => options.shell.docs.fetchPendingFile(),
      loadPendingFile: (path) => this.flows.loadFileShowingFailure(path),
      subscriptions: this.#subscriptions(),
      installCloseGuard: () => this.#window().onCloseRequested(this.closeGuard.confirmClose),
      logError,
    });

    this.guideInitiallyShown = !guideSeen(options.storage);
    this.handleShortcutKey = createShortcutHandler((action) => this.runAction(action));
    this.#unsubscribeTitle = options.windowTitle.subscribe((title) => this.#showTitle(title));
  }

  /** The start-up sequence; never rejects. */
  start(): Promise<void> {
    return this.#startup.run();
  }

  dispose(): void {
    this.#unsubscribeTitle();
    this.#startup.dispose();
    this.flows.dispose();
  }

  /** Runs an action of a key or a menu event; flows are started, not awaited. */
  runAction(action: Action): void {
    switch (action) {
      case 'newDocument':
      case 'openDocument':
      case 'saveDocument':
      case 'saveDocumentAs':
        void this.#runFileFlow(action);
        return;
      case 'undo':
      case 'redo':
      case 'zoomIn':
      case 'zoomOut':
      case 'fitViewport':
        this.#guarded(`The editor's ${action}`, () => this.#o.editor()?.[action]());
        return;
      case 'togglePanel':
        this.#o.app.togglePanel();
        return;
      case 'toggleLibrary':
        this.#o.app.toggleLibrary();
        return;
      case 'runUpdateCheck':
        this.#guarded('The update check', () => this.#o.updates.checkForUpdates());
        return;
    }
  }

  /** The guide's close: the flag first, then the caller hides the guide. */
  closeGuide(): void {
    markGuideSeen(this.#o.storage);
  }

  // A file flow started before the pending file has been taken waits for
  // it, so that it never races the start-up sequence.
  async #runFileFlow(action: 'newDocument' | 'openDocument' | 'saveDocument' | 'saveDocumentAs'): Promise<void> {
    await this.#startup.pendingFileTaken;
    await this.flows[action]();
  }

  #guarded(what: string, run: () => void): void {
    try {
      run();
    } catch (error) {
      this.#logError(`${what} failed:`, error);
    }
  }

  #window(): ShellWindow {
    return this.#o.shell.currentWindow();
  }

  #showTitle(title: string): void {
    try {
      this.#window()
        .setTitle(windowTitleText(this.#o.version, title))
        .catch(() => undefined);
    } catch {
      // Outside the program there is no window title to set.
    }
  }

  #subscriptions(): (() => Promise<Unsubscribe>)[] {
    const own = (event: string, handler: (payload: unknown) => void) => () =>
      this.#window().listen(event, (delivered) => handler(delivered.payload));
    const any = (event: string, handler: (payload: unknown) => void) => (): Promise<UnlistenFn> =>
      this.#o.shell.listenAnyWindow(event, handler);
    const updates = this.#o.updates;
    const path = (handler: (path: string) => Promise<void>) => (payload: unknown) => {
      if (typeof payload === 'string' && payload !== '') void handler(payload);
    };
    return [
      ...Object.entries(MENU_EVENTS).map(([event, action]) => own(event, () => this.runAction(action))),
      any('update:ready', (version) => this.#guarded('Update ready', () => updates.updateReady(String(version)))),
      any('update:error', (message) => this.#guarded('Update error', () => updates.updateFailed(String(message)))),
      own('file:open', path((p) => this.flows.loadFileShowingFailure(p))),
      own('file:open-request', path((p) => this.flows.openRequested(p))),
      own(RELAUNCH_REQUESTED_EVENT, (ticket) => {
        if (typeof ticket === 'number') void this.relaunchGuard.relaunchRequested(ticket);
      }),
    ];
  }
}

export function createFrameController(options: FrameControllerOptions): FrameController {
  return new FrameController(options);
}
