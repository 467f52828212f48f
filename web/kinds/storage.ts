// The page's local storage, reached through a getter: reading the global can
// itself throw (storage switched off), and tests hand in their own.

export interface StorageLike {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

export type StorageSource = () => StorageLike | undefined | null;

/** The webview's local storage; undefined where the page has none (Node). */
export const pageStorage: StorageSource = () => globalThis.localStorage;

export type StoredText = { readable: true; text: string | undefined } | { readable: false };

/** The stored text (undefined when there is none), or whether storage could not be read. */
export function tryReadStoredText(source: StorageSource, key: string): StoredText {
  try {
    const storage = source();
    if (!storage) return { readable: false };
    const text = storage.getItem(key);
    return { readable: true, text: typeof text === 'string' ? text : undefined };
  } catch {
    return { readable: false };
  }
}

/** The stored text, or undefined when there is none or it cannot be read. */
export function readStoredText(source: StorageSource, key: string): string | undefined {
  const stored = tryReadStoredText(source, key);
  return stored.readable ? stored.text : undefined;
}

/** Writes the text; answers false when there is no storage or the write failed. */
export function writeStoredText(source: StorageSource, key: string, text: string): boolean {
  try {
    const storage = source();
    if (!storage) return false;
    storage.setItem(key, text);
    return true;
  } catch {
    return false;
  }
}
