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
import { failed, succeeded, type FileFailure, type FileOutcome } from './file-outcome';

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

/**
 * The shell's side of the file flows. Every answer is an outcome: a refused
 * dialog, read, write or window command is a failure in it, never a rejection.
 */
export interface DocumentService {
  /** The picked file and its text, or null when cancelled. */
  pickDiagramToOpen(): Promise<FileOutcome<PickedDiagram | null>>;
  readDiagramFile(path: string): Promise<FileOutcome<string>>;
  writeDiagramFile(path: string, text: string): Promise<FileOutcome>;
  /** The chosen path once the text is written there, or null when cancelled. */
  saveDiagramAsDialog(text: string): Promise<FileOutcome<string | null>>;
  /** Null also when the shell cannot answer. */
  fetchPendingFile(): Promise<string | null>;
  /** Not awaited; failures are ignored. */
  reportWindowFile(path: string | null): void;
  openNewWindow(x: number, y: number): Promise<FileOutcome>;
  openFileInNewWindow(path: string, x: number, y: number): Promise<FileOutcome>;
}

/** The shell's answer, or its refusal as the failure `refused` makes of its text. */
async function answer<T>(call: () => Promise<T>, refused: (reason: string) => FileFailure): Promise<FileOutcome<T>> {
  try {
    return succeeded(await call());
  } catch (error) {
    return failed(refused(errorText(error)));
  }
}

const readFile = (path: string) =>
  answer(() => readTextFile(path), (reason) => ({ kind: 'read', path, reason }));

const writeFile = (path: string, text: string) =>
  answer(() => writeTextFile(path, text), (reason) => ({ kind: 'write', path, reason }));

const dialogRefused = (reason: string): FileFailure => ({ kind: 'dialog', reason });
const windowRefused = (reason: string): FileFailure => ({ kind: 'window', reason });

export const documentService: DocumentService = {
  async pickDiagramToOpen() {
    const picked = await answer(
      () => openDialog({ title: OPEN_DIALOG_TITLE, filters: [...OPEN_FILTERS] }),
      dialogRefused,
    );
    if (!picked.ok) return picked;
    const path = picked.value;
    if (path === null) return succeeded(null);
    const read = await readFile(path);
    return read.ok ? succeeded({ path, xml: read.value }) : read;
  },
  readDiagramFile: readFile,
  writeDiagramFile: writeFile,
  async saveDiagramAsDialog(text) {
    const chosen = await answer(
      () => saveDialog({ title: SAVE_AS_DIALOG_TITLE, defaultPath: SAVE_AS_DEFAULT_PATH, filters: [...DIAGRAM_FILTERS] }),
      dialogRefused,
    );
    if (!chosen.ok) return chosen;
    const path = chosen.value;
    if (path === null) return chosen;
    const written = await writeFile(path, text);
    return written.ok ? succeeded(path) : written;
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
  openNewWindow: (x, y) => answer(() => openNewWindow(x, y), windowRefused),
  openFileInNewWindow: (path, x, y) => answer(() => openFileInNewWindow(path, x, y), windowRefused),
};
