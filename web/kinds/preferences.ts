// The user's choices over the registered kinds, kept in local storage.
import { readStoredText, writeStoredText, type StorageSource } from './storage';

export const PREFERENCES_KEY = 'kiv-type-registry-v1';

export interface KindPreferences {
  disabledIds: string[];
  quickBarIds: string[];
  paletteIds: string[];
}

export function defaultPreferences(): KindPreferences {
  return { disabledIds: [], quickBarIds: [], paletteIds: [] };
}

// A member that is not a list would stop the page from starting (a Set of a
// number throws); such members read as empty and non-text ids are dropped.
function idList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((id): id is string => typeof id === 'string') : [];
}

/** The stored preferences laid over the defaults; anything unreadable gives the defaults. */
export function loadPreferences(storage: StorageSource): KindPreferences {
  const text = readStoredText(storage, PREFERENCES_KEY);
  if (text === undefined) return defaultPreferences();
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch {
    return defaultPreferences();
  }
  if (typeof stored !== 'object' || stored === null || Array.isArray(stored)) return defaultPreferences();
  const record = stored as Record<string, unknown>;
  const prefs = defaultPreferences();
  if ('disabledIds' in record) prefs.disabledIds = idList(record.disabledIds);
  if ('quickBarIds' in record) prefs.quickBarIds = idList(record.quickBarIds);
  if ('paletteIds' in record) prefs.paletteIds = idList(record.paletteIds);
  return prefs;
}

/** Writes the whole record; a failed write is ignored by design. */
export function savePreferences(storage: StorageSource, prefs: KindPreferences): void {
  const record: KindPreferences = {
    disabledIds: [...prefs.disabledIds],
    quickBarIds: [...prefs.quickBarIds],
    paletteIds: [...prefs.paletteIds],
  };
  writeStoredText(storage, PREFERENCES_KEY, JSON.stringify(record));
}
