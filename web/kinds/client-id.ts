// The id that names this installation to the signing service: stored once,
// then the same for every window and run.
import { tryReadStoredText, writeStoredText, type StorageSource } from './storage';
import { randomUuid } from './random-uuid';

export const CLIENT_ID_KEY = 'kiv-client-id';

/**
 * The page's client id, fixed from its first use. A stored non-empty text is
 * taken as it is; otherwise a new id is stored, and when storage fails the
 * new id is used unsaved for this page only.
 */
export function createClientId(storage: StorageSource, newId: () => string = randomUuid): () => string {
  let id: string | undefined;
  return () => {
    if (id !== undefined) return id;
    const stored = tryReadStoredText(storage, CLIENT_ID_KEY);
    if (stored.readable && stored.text) return (id = stored.text);
    id = newId();
    // An id that could not be read may still be there: never write over it.
    if (stored.readable) writeStoredText(storage, CLIENT_ID_KEY, id);
    return id;
  };
}
