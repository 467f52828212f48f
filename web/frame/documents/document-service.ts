// The page's file operations and window commands, over the shell bridge.
import {
  errorText,
  getPendingFile,
  openDialog,
  openFileInNewWindow,
  openNewWindow,
  readTextFile,
  saveDialog,
  setWindowFile,
  writeTextFile,
  type DialogFilter,
} from '../bridge';

export const DIAGRAM_FILTERS: readonly DialogFilter[] = [
  { name: 'KIV Strovo', extensions: ['kiv'] },
  { name: 'BPMN', extensions: ['bpmn'] },
];
export const OPEN_FILTERS: readonly DialogFilter[] = [...DIAGRAM_FILTERS, { name: 'All Files', extensions: ['*'] }];

export const OPEN_DIALOG_TITLE = 'Open Diagram';
export const SAVE_AS_DIALOG_TITLE = 'Save Diagram As';
export const SAVE_AS_DEFAULT_PATH = 'diagram.kiv';

export interface PickedDiagram {
  path: string;
  xml: string;
}

export type WriteOutcome = { ok: true } | { ok: false; error: string };

/** The file picked in the open dialog could not be read. */
export class DiagramReadError extends Error {
  constructor(
    readonly path: string,
    readonly reason: string,
  ) {
    super(reason);
  }
}

/** A write to a path picked in the save dialog failed. */
export class DiagramWriteError extends Error {
  constructor(
    readonly path: string,
    readonly reason: string,
  ) {
    super(reason);
  }
}

export interface DocumentService {
  /** The picked file and its text, or null when cancelled; a failed read rejects with DiagramReadError. */
  pickDiagramToOpen(): Promise<PickedDiagram | null>;
  readDiagramFile(path: string): Promise<string>;
  /** Never rejects: a failure answers with the shell's text. */
  writeDiagramFile(path: string, text: string): Promise<WriteOutcome>;
  /** The chosen path once written, or null when cancelled; a failed write rejects with DiagramWriteError. */
  saveDiagramAsDialog(text: string): Promise<string | null>;
  /** Null also when the shell cannot answer. */
  fetchPendingFile(): Promise<string | null>;
  /** Not awaited; failures are ignored. */
  reportWindowFile(path: string | null): void;
  openNewWindow(x: number, y: number): Promise<void>;
  openFileInNewWindow(path: string, x: number, y: number): Promise<void>;
}

async function writeDiagramFile(path: string, text: string): Promise<WriteOutcome> {
  try {
    await writeTextFile(path, text);
    return { ok: true };
  } catch (error) {
    return { ok: false, error: errorText(error) };
  }
}

export const documentService: DocumentService = {
  async pickDiagramToOpen() {
    const path = await openDialog({ title: OPEN_DIALOG_TITLE, filters: [...OPEN_FILTERS] });
    if (path === null) return null;
    try {
      return { path, xml: await readTextFile(path) };
    } catch (error) {
      throw new DiagramReadError(path, errorText(error));
    }
  },
  readDiagramFile: (path) => readTextFile(path),
  writeDiagramFile,
  async saveDiagramAsDialog(text) {
    const path = await saveDialog({
      title: SAVE_AS_DIALOG_TITLE,
      defaultPath: SAVE_AS_DEFAULT_PATH,
      filters: [...DIAGRAM_FILTERS],
    });
    if (path === null) return null;
    const outcome = await writeDiagramFile(path, text);
    if (!outcome.ok) throw new DiagramWriteError(path, outcome.error);
    return path;
  },
  async fetchPendingFile() {
    try {
      const path = await getPendingFile();
      return typeof path === 'string' && path !== '' ? path : null;
    } catch {
      return null;
    }
  },
  reportWindowFile(path) {
    setWindowFile(path).catch(() => undefined);
  },
  openNewWindow: (x, y) => openNewWindow(x, y),
  openFileInNewWindow: (path, x, y) => openFileInNewWindow(path, x, y),
};
