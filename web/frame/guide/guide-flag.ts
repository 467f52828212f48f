// The guide flag as the page uses it: a storage that refuses access shows
// the guide and never breaks the page.
import type { StorageSource } from '../../kinds/storage';
import { isGuideSeen, markGuideSeen as storeGuideSeen } from '../stores';

export function guideSeen(storage: StorageSource): boolean {
  try {
    const source = storage();
    return source ? isGuideSeen(source) : false;
  } catch {
    return false;
  }
}

/** A refused write is dropped: the guide closes all the same. */
export function markGuideSeen(storage: StorageSource): void {
  try {
    const source = storage();
    if (source) storeGuideSeen(source);
  } catch {
    // The guide shows again in the next window.
  }
}
