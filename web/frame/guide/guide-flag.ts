// "kiv-guide-seen": set once the guide has been closed, never cleared. A
// storage that refuses access shows the guide and never breaks the page.
import { readStoredText, writeStoredText, type StorageSource } from '../../kinds/storage';

export const GUIDE_SEEN_KEY = 'kiv-guide-seen';

export function guideSeen(storage: StorageSource): boolean {
  return Boolean(readStoredText(storage, GUIDE_SEEN_KEY));
}

/** A refused write is dropped: the guide closes all the same. */
export function markGuideSeen(storage: StorageSource): void {
  writeStoredText(storage, GUIDE_SEEN_KEY, '1');
}
