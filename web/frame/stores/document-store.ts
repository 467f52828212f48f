// The one diagram document a window shows, and the title derived from it.
import { derived, writable, type Readable } from 'svelte/store';
import { fileName } from './file-name';

export interface DocumentState {
  filePath: string | null;
  xml: string | null;
  isDirty: boolean;
  isLoading: boolean;
  error: string | null;
}

export interface DocumentStore extends Readable<DocumentState> {
  setFilePath(path: string | null): void;
  /** Without a path argument the file path stays as it is. */
  setXml(xml: string, path?: string | null): void;
  markDirty(): void;
  markClean(): void;
  setLoading(flag: boolean): void;
  setError(error: string | null): void;
  reset(): void;
}

const initialDocument = (): DocumentState => ({
  filePath: null,
  xml: null,
  isDirty: false,
  isLoading: false,
  error: null,
});

export const UNTITLED_TITLE = 'Untitled';

export function createDocumentStore(): DocumentStore {
  const { subscribe, set, update } = writable(initialDocument());
  const change = (patch: Partial<DocumentState>) => update((state) => ({ ...state, ...patch }));
  return {
    subscribe,
    setFilePath: (filePath) => change({ filePath }),
    // Rest arguments tell "no path given" from an explicit null.
    setXml: (...args: [string, (string | null)?]) => {
      const [xml] = args;
      const patch: Partial<DocumentState> = { xml, isDirty: false, error: null };
      if (args.length > 1) patch.filePath = args[1] ?? null;
      change(patch);
    },
    markDirty: () => change({ isDirty: true }),
    markClean: () => change({ isDirty: false }),
    setLoading: (isLoading) => change({ isLoading }),
    setError: (error) => change({ error }),
    reset: () => set(initialDocument()),
  };
}

export function titleFor(filePath: string | null): string {
  return filePath ? fileName(filePath) : UNTITLED_TITLE;
}

export function createWindowTitle(documents: Readable<DocumentState>): Readable<string> {
  return derived(documents, (state) => titleFor(state.filePath));
}
