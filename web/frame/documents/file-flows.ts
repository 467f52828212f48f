// New, Open, Save, Save As and loading a file handed to the window. Every
// flow catches its own failures: a failed step ends the flow and leaves the
// document as it was.
import { get } from 'svelte/store';
import type { EditorHandle } from '../../editor/diagram-editor';
import type { AppStore, DocumentStore } from '../stores';
import { errorText, type PhysicalPosition } from '../bridge';
import { consoleErrorLog, logFailure, type ErrorLog } from '../flow-boundary';
import { nextWindowPosition } from './cascade';
import { ChangeCounter } from './change-counter';
import { DiagramReadError, DiagramWriteError, type DocumentService, type PickedDiagram } from './document-service';
import { contentDropped, openFailed, saveFailed, type DialogText } from './messages';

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

class ImportFailure extends Error {}

/** The editor could not write the diagram as text. */
class ExportFailure extends Error {}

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
    await this.#guard('New', async () => {
      const { x, y } = await this.#cascade();
      await this.#o.docs.openNewWindow(x, y);
    });
  }

  async openDocument(): Promise<void> {
    await this.#guard('Open', async () => {
      const picked = await this.#pickedOrTold();
      if (!picked) return;
      this.#o.applyPendingEdits();
      if (!this.isPristine()) {
        await this.#openInNewWindow(picked.path);
        return;
      }
      try {
        await this.#putIntoWindow(picked.path, picked.xml);
      } catch (error) {
        if (!(error instanceof ImportFailure)) throw error;
        await this.#tell(openFailed(picked.path, error.message));
      }
    });
  }

  async saveDocument(): Promise<void> {
    await this.#guard('Save', async () => {
      this.#o.applyPendingEdits();
      const text = await this.#exportedOrTold();
      if (text === null) return;
      const path = this.filePath();
      if (!path) {
        await this.#saveAs();
        return;
      }
      const before = this.#changes.value;
      const outcome = await this.#o.docs.writeDiagramFile(path, text);
      if (!outcome.ok) {
        await this.#tell(saveFailed(path, outcome.error));
        return;
      }
      if (this.#changes.value === before) this.#o.documents.markClean();
    });
  }

  async saveDocumentAs(): Promise<void> {
    await this.#guard('Save As', async () => {
      this.#o.applyPendingEdits();
      await this.#saveAs();
    });
  }

  /**
   * Loads a file handed to this window; only the first call does anything.
   * A failed read rejects; a file that cannot be imported rejects too and
   * leaves the window as it was.
   */
  async loadFile(path: string): Promise<void> {
    if (this.#loadMark) return;
    this.#loadMark = true;
    const text = await this.#o.docs.readDiagramFile(path);
    await this.#putIntoWindow(path, text);
  }

  /** `loadFile` whose failure is shown as "Open Failed". */
  async loadFileShowingFailure(path: string): Promise<void> {
    try {
      await this.loadFile(path);
    } catch (error) {
      await this.#tell(openFailed(path, errorText(error)));
    }
  }

  /** "file:open-request": here when this window is pristine, else in a new window. */
  async openRequested(path: string): Promise<void> {
    if (this.isPristine()) {
      await this.loadFileShowingFailure(path);
      return;
    }
    await this.#guard('Open in a new window', () => this.#openInNewWindow(path));
  }

  async #saveAs(): Promise<void> {
    const text = await this.#exportedOrTold();
    if (text === null) return;
    const before = this.#changes.value;
    let path: string | null;
    try {
      path = await this.#o.docs.saveDiagramAsDialog(text);
    } catch (error) {
      if (!(error instanceof DiagramWriteError)) throw error;
      await this.#tell(saveFailed(error.path, error.reason));
      return;
    }
    if (path === null) return;
    const unchanged = this.#changes.value === before;
    const { documents } = this.#o;
    documents.setFilePath(path);
    // Edits made while the dialog was open are not in the file.
    if (unchanged) documents.markClean();
    this.#recordFile(path);
  }

  /** Rejects with ImportFailure when the editor cannot show the text. */
  async #putIntoWindow(path: string, text: string): Promise<void> {
    const editor = this.#o.editor();
    if (!editor) throw new ImportFailure('The editor is not ready.');
    const before = get(this.#o.documents);
    const restoreXml = this.isPristine() ? this.#o.blankDiagramXml() : await this.#documentTextOrNull();
    const result = await editor.importXml(text);
    if (result.ok === false) {
      await this.#restore(editor, restoreXml, before);
      throw new ImportFailure(result.error ?? 'The file is not a diagram this program can show.');
    }
    const { documents } = this.#o;
    documents.setFilePath(path);
    if (result.migrated) documents.markDirty();
    else documents.markClean();
    this.#recordFile(path);
    // Once per opening: a later save writes the file without what was left out.
    if (result.dropped) await this.#tell(contentDropped(path, result.dropped));
  }

  // A failed import may already have emptied the canvas: show the diagram
  // from before again, with the document state it had.
  async #restore(editor: EditorHandle, xml: string | null, before: { filePath: string | null; isDirty: boolean }) {
    if (xml !== null) {
      try {
        const restored = await editor.importXml(xml);
        if (restored.ok === false) this.#logError('Restoring the diagram failed:', restored.error);
      } catch (error) {
        this.#logError('Restoring the diagram failed:', error);
      }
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

  async #openInNewWindow(path: string): Promise<void> {
    const { x, y } = await this.#cascade();
    await this.#o.docs.openFileInNewWindow(path, x, y);
  }

  #cascade(): Promise<PhysicalPosition> {
    return nextWindowPosition(this.#o.outerPosition);
  }

  /** The editor's text, or null for no editor or an empty text; rejects with ExportFailure. */
  async #documentText(): Promise<string | null> {
    const editor = this.#o.editor();
    if (!editor) return null;
    let text: string | null;
    try {
      text = await editor.getXml();
    } catch (error) {
      this.#logError('Exporting the diagram failed:', error);
      throw new ExportFailure(errorText(error));
    }
    return text ? text : null;
  }

  async #documentTextOrNull(): Promise<string | null> {
    try {
      return await this.#documentText();
    } catch {
      return null;
    }
  }

  /** The text to save; a writer that fails is shown as "Save Failed" and gives null. */
  async #exportedOrTold(): Promise<string | null> {
    try {
      return await this.#documentText();
    } catch (error) {
      if (!(error instanceof ExportFailure)) throw error;
      await this.#tell(saveFailed(this.filePath(), error.message));
      return null;
    }
  }

  /** The picked file; a read that fails is shown as "Open Failed" and gives null. */
  async #pickedOrTold(): Promise<PickedDiagram | null> {
    try {
      return await this.#o.docs.pickDiagramToOpen();
    } catch (error) {
      if (!(error instanceof DiagramReadError)) throw error;
      await this.#tell(openFailed(error.path, error.reason));
      return null;
    }
  }

  async #tell(text: DialogText): Promise<void> {
    try {
      await this.#o.showError(text);
    } catch (error) {
      this.#logError('Showing a message failed:', error);
    }
  }

  #guard(flow: string, run: () => Promise<void>): Promise<void> {
    return logFailure(flow, run, this.#logError);
  }
}
