// Whether the getting-started guide has been closed once. Read and written
// without a guard: a storage that refuses is the caller's failure to see.
import type { KeyValueStorage } from './app-store';

export const GUIDE_SEEN_KEY = 'kiv-guide-seen';

/** Any non-empty stored value counts as seen. */
export function isGuideSeen(storage: Pick<KeyValueStorage, 'getItem'> = localStorage): boolean {
  return !!storage.getItem(GUIDE_SEEN_KEY);
}

export function markGuideSeen(storage: Pick<KeyValueStorage, 'setItem'> = localStorage): void {
  storage.setItem(GUIDE_SEEN_KEY, '1');
}
