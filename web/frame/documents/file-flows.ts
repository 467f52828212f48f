// New, Open, Save, Save As and loading a file handed to the window. Each
// step answers an outcome; a failed step ends the flow, leaves the document
// as it was and is told to the user as its kind asks.
import { get } from 'svelte/store';
import type { EditorHandle, ImportResult } from '../../editor/diagram-editor';
import type { AppStore, DocumentStore } from '../stores';
import { errorText, type PhysicalPosition } from '../bridge';
import { consoleErrorLog, logFailure, type ErrorLog } from '../flow-boundary';
import { nextWindowPosition } from './cascade';
import { ChangeCounter } from './change-counter';
import type { DocumentService } from './document-service';
import { done, failed, succeeded, type FileOutcome } from './file-outcome';
import { contentDropped, EDITOR_NOT_READY, failureMessage, type DialogText } from './messages';

export interface FileFlowsOptions {
  docs: DocumentService;
  outerPosition: () => Promise<PhysicalPosition>;
  showError: (text: DialogText) => Promise<void>;
  editor: () => EditorHandle | null;
  documents: DocumentStore;
  app: Pick<AppStore, 'addRecentFile'>;
  /** Brings waiting form input and an open label editor into the diagram. */
  applyPendingEdits: () => void;
  blankDiagramXml: () => string;
  logError?: ErrorLog;
}

const NOT_A_DIAGRAM = 'The file is not a diagram this program can show.';

/** The editor's answer to an import; an import that rejects counts as failed. */
async function imported(editor: EditorHandle, xml: string): Promise<ImportResult> {
  try {
    return await editor.importXml(xml);
  } catch (error) {
    return { migrated: false, ok: false, error: errorText(error) };
  }
}

export class FileFlows {
  readonly #o: FileFlowsOptions;
  readonly #changes: ChangeCounter;
  readonly #logError: ErrorLog;
  #loadMark = false;

  constructor(options: FileFlowsOptions) {
    this.#o = options;
    this.#changes = new ChangeCounter(options.documents);
    this.#logError = options.logError ?? consoleErrorLog;
  }

  dispose(): void {
    this.#changes.dispose();
  }

  /** An untitled document without changes: what a window shows after start-up. */
  isPristine(): boolean {
    const { filePath, isDirty } = get(this.#o.documents);
    return filePath === null && !isDirty;
  }

  isDirty(): boolean {
    return get(this.#o.documents).isDirty;
  }

  filePath(): string | null {
    return get(this.#o.documents).filePath;
  }

  async newDocument(): Promise<void> {
    await this.#run('New', async () => {
      const { x, y } = await this.#cascade();
      return this.#o.docs.openNewWindow(x, y);
    });
  }

  async openDocument(): Promise<void> {
    await this.#run('Open', async () => {
      const picked = await this.#o.docs.pickDiagramToOpen();
      if (!picked.ok) return picked;
      if (picked.value === null) return done;
      const { path, xml } = picked.value;
      this.#o.applyPendingEdits();
      return this.isPristine() ? this.#putIntoWindow(path, xml) : this.#openInNewWindow(path);
    });
  }

  async saveDocument(): Promise<void> {
    await this.#run('Save', async () => {
      this.#o.applyPendingEdits();
      const exported = await this.#exported();
      if (!exported.ok) return exported;
      const path = this.filePath();
      // Untitled: Save As, with the text taken here.
      if (!path) return this.#saveAs(exported.value);
      const before = this.#changes.value;
      const written = await this.#o.docs.writeDiagramFile(path, exported.value);
      if (written.ok && this.#changes.value === before) this.#o.documents.markClean();
      return written;
    });
  }

  async saveDocumentAs(): Promise<void> {
    await this.#run('Save As', async () => {
      this.#o.applyPendingEdits();
      const exported = await this.#exported();
      return exported.ok ? this.#saveAs(exported.value) : exported;
    });
  }

  /**
   * Loads a file handed to this window; only the first call does anything.
   * A file that cannot be read or imported leaves the window as it was.
   */
  async loadFile(path: string): Promise<FileOutcome> {
    if (this.#loadMark) return done;
    this.#loadMark = true;
    const read = await this.#o.docs.readDiagramFile(path);
    return read.ok ? this.#putIntoWindow(path, read.value) : read;
  }

  /** `loadFile` whose failure is shown as "Open Failed". */
  async loadFileShowingFailure(path: string): Promise<void> {
    await this.#run('Open', () => this.loadFile(path));
  }

  /** "file:open-request": here when this window is pristine, else in a new window. */
  async openRequested(path: string): Promise<void> {
    if (this.isPristine()) {
      await this.loadFileShowingFailure(path);
      return;
    }
    await this.#run('Open in a new window', () => this.#openInNewWindow(path));
  }

  /** Save As of a text already taken from the editor. */
  async #saveAs(text: string): Promise<FileOutcome> {
    const before = this.#changes.value;
    const chosen = await this.#o.docs.saveDiagramAsDialog(text);
    if (!chosen.ok) return chosen;
    const path = chosen.value;
    if (path === null) return done;
    const unchanged = this.#changes.value === before;
    const { documents } = this.#o;
    documents.setFilePath(path);
    // Edits made while the dialog was open are not in the file.
    if (unchanged) documents.markClean();
    this.#recordFile(path);
    return done;
  }

  async #putIntoWindow(path: string, text: string): Promise<FileOutcome> {
    const editor = this.#o.editor();
    if (!editor) return failed({ kind: 'import', path, reason: EDITOR_NOT_READY });
    const before = get(this.#o.documents);
    const restoreXml = this.isPristine() ? this.#o.blankDiagramXml() : await this.#textToRestore();
    const result = await imported(editor, text);
    if (result.ok === false) {
      await this.#restore(editor, restoreXml, before);
      return failed({ kind: 'import', path, reason: result.error ?? NOT_A_DIAGRAM });
    }
    const { documents } = this.#o;
    documents.setFilePath(path);
    if (result.migrated) documents.markDirty();
    else documents.markClean();
    this.#recordFile(path);
    // Once per opening: a later save writes the file without what was left out.
    if (result.dropped) await this.#tell(contentDropped(path, result.dropped));
    return done;
  }

  // A failed import may already have emptied the canvas: show the diagram
  // from before again, with the document state it had.
  async #restore(editor: EditorHandle, xml: string | null, before: { filePath: string | null; isDirty: boolean }) {
    if (xml !== null) {
      const restored = await imported(editor, xml);
      if (restored.ok === false) this.#logError('Restoring the diagram failed:', restored.error);
    }
    const { documents } = this.#o;
    documents.setFilePath(before.filePath);
    if (before.isDirty) documents.markDirty();
    else documents.markClean();
  }

  #recordFile(path: string): void {
    // A broken recent-files list must not keep the shell from learning the file.
    try {
      this.#o.app.addRecentFile(path);
    } catch (error) {
      this.#logError('Recording a recent file failed:', error);
    }
    this.#o.docs.reportWindowFile(path);
  }

  async #openInNewWindow(path: string): Promise<FileOutcome> {
    const { x, y } = await this.#cascade();
    return this.#o.docs.openFileInNewWindow(path, x, y);
  }

  #cascade(): Promise<PhysicalPosition> {
    return nextWindowPosition(this.#o.outerPosition);
  }

  /** The document's text to save, taken once per flow. */
  async #exported(): Promise<FileOutcome<string>> {
    const path = this.filePath();
    const editor = this.#o.editor();
    if (!editor) return failed({ kind: 'no-editor', path });
    let text: string | null;
    try {
      text = await editor.getXml();
    } catch (error) {
      this.#logError('Exporting the diagram failed:', error);
      return failed({ kind: 'export', path, reason: errorText(error) });
    }
    return text ? succeeded(text) : failed({ kind: 'no-text', path });
  }

  async #textToRestore(): Promise<string | null> {
    const exported = await this.#exported();
    return exported.ok ? exported.value : null;
  }

  async #tell(text: DialogText): Promise<void> {
    try {
      await this.#o.showError(text);
    } catch (error) {
      this.#logError('Showing a message failed:', error);
    }
  }

  /** Runs one flow: a failed step is told as its kind asks, a fault is logged. */
  #run(flow: string, step: () => Promise<FileOutcome<unknown>>): Promise<void> {
    return logFailure(
      flow,
      async () => {
        const outcome = await step();
        if (outcome.ok) return;
        const text = failureMessage(outcome.failure);
        if (text) await this.#tell(text);
        else this.#logError(`${flow} failed:`, outcome.failure);
      },
      this.#logError,
    );
  }
}
