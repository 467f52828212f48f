// The user's own kinds, kept whole (signature included) in local storage.
// Every operation reads the list, changes it and writes it back; nothing is
// cached, so another window's write is seen at the next operation.
import type { TypeDefinition } from './types';
import { readStoredText, writeStoredText, type StorageSource } from './storage';

export const USER_TYPES_KEY = 'kiv-user-types-v1';

export interface UserTypeStore {
  loadUserTypes(): TypeDefinition[];
  addUserType(definition: TypeDefinition): void;
  updateUserType(definition: TypeDefinition): void;
  removeUserType(id: string): void;
}

export interface UserTypeStoreOptions {
  storage: StorageSource;
  logError?: (line: string) => void;
  logWarning?: (line: string) => void;
}

// Stored entries are not checked here: registration refuses whatever does
// not verify, and the entry stays stored.
function idOf(entry: unknown): unknown {
  return typeof entry === 'object' && entry !== null ? (entry as { id?: unknown }).id : undefined;
}

export function createUserTypeStore(options: UserTypeStoreOptions): UserTypeStore {
  const logError = options.logError ?? ((line: string) => console.error(line));
  const logWarning = options.logWarning ?? ((line: string) => console.warn(line));

  const load = (): TypeDefinition[] => {
    const text = readStoredText(options.storage, USER_TYPES_KEY);
    if (!text) return [];
    try {
      const list: unknown = JSON.parse(text);
      return Array.isArray(list) ? (list as TypeDefinition[]) : [];
    } catch {
      return [];
    }
  };

  const save = (list: readonly unknown[]) => {
    if (!writeStoredText(options.storage, USER_TYPES_KEY, JSON.stringify(list))) {
      logError('[UserTypes] Failed to persist user types to localStorage');
    }
  };

  return {
    loadUserTypes: load,

    addUserType(definition) {
      save([...load().filter((entry) => idOf(entry) !== definition.id), definition]);
    },

    updateUserType(definition) {
      const list = load();
      const index = list.findIndex((entry) => idOf(entry) === definition.id);
      if (index < 0) {
        logWarning(`[UserTypes] updateUserType: id ${definition.id} not found, adding instead`);
        list.push(definition);
      } else {
        list[index] = definition;
      }
      save(list);
    },

    removeUserType(id) {
      save(load().filter((entry) => idOf(entry) !== id));
    },
  };
}
