import { afterEach, describe, expect, it, vi } from 'vitest';
import { createUserTypeStore, USER_TYPES_KEY } from './user-types';
import { bumpPatchVersion } from './version';
import { MemoryStorage } from './test-support/memory-storage';
import { sampleKind } from './test-support/signer';

function store(stored?: string) {
  const storage = new MemoryStorage(stored === undefined ? {} : { [USER_TYPES_KEY]: stored });
  const logError = vi.fn<(line: string) => void>();
  const logWarning = vi.fn<(line: string) => void>();
  return { storage, logError, logWarning, ...createUserTypeStore({ storage: () => storage, logError, logWarning }) };
}

const a = sampleKind({ id: 'a', name: 'A' });
const b = sampleKind({ id: 'b', name: 'B' });
const c = sampleKind({ id: 'c', name: 'C' });
const names = (list: { name: string }[]) => list.map((definition) => definition.name);

afterEach(() => vi.restoreAllMocks());

describe('user kind store', () => {
  it.each<[string, string | undefined, unknown[]]>([
    ['absent', undefined, []],
    ['empty text', '', []],
    ['not JSON', '[{', []],
    ['not a list', '{"id":"a"}', []],
    ['a list, entries as they are', '[{"id":"a"},null,5]', [{ id: 'a' }, null, 5]],
  ])('loads %s', (_name, stored, expected) => {
    expect(store(stored).loadUserTypes()).toEqual(expected);
  });

  it('loads nothing when storage cannot be read', () => {
    const { storage, loadUserTypes } = store(JSON.stringify([a]));
    storage.failReads = true;
    expect(loadUserTypes()).toEqual([]);
  });

  it('adds at the end, moving an entry with the same id there', () => {
    const { addUserType, loadUserTypes } = store(JSON.stringify([a, b, a]));
    addUserType(c);
    expect(names(loadUserTypes())).toEqual(['A', 'B', 'A', 'C']);
    addUserType({ ...a, name: 'A2' });
    expect(names(loadUserTypes())).toEqual(['B', 'C', 'A2']);
  });

  it('updates the first entry with the id in its place, or warns once and appends', () => {
    const { updateUserType, loadUserTypes, logWarning } = store(JSON.stringify([a, b, a]));
    updateUserType({ ...a, name: 'A2' });
    expect(names(loadUserTypes())).toEqual(['A2', 'B', 'A']);
    expect(logWarning).not.toHaveBeenCalled();
    updateUserType(c);
    expect(names(loadUserTypes())).toEqual(['A2', 'B', 'A', 'C']);
    expect(logWarning.mock.calls).toEqual([['[UserTypes] updateUserType: id c not found, adding instead']]);
  });

  it('removes every entry with the id', () => {
    const { removeUserType, loadUserTypes } = store(JSON.stringify([a, b, a]));
    removeUserType('a');
    expect(names(loadUserTypes())).toEqual(['B']);
    removeUserType('unknown');
    expect(names(loadUserTypes())).toEqual(['B']);
  });

  it('writes the records as plain JSON, not canonical text', () => {
    const { addUserType, storage } = store();
    addUserType(a);
    expect(storage.items.get(USER_TYPES_KEY)).toBe(JSON.stringify([a]));
  });

  it('logs a failed write once and leaves storage as it was', () => {
    const { addUserType, storage, logError } = store(JSON.stringify([a]));
    storage.failWrites = true;
    addUserType(b);
    expect(logError.mock.calls).toEqual([['[UserTypes] Failed to persist user types to localStorage']]);
    expect(storage.items.get(USER_TYPES_KEY)).toBe(JSON.stringify([a]));
  });
});

describe('bumpPatchVersion', () => {
  it.each([
    ['1.0.0', '1.0.1'],
    ['1.0.9', '1.0.10'],
    ['1.2.3-beta', '1.2.4'],
    ['1.0. 7', '1.0.8'],
    ['1.0.+3', '1.0.4'],
    ['1.0.-1', '1.0.0'],
    ['x.y.0', 'x.y.1'],
    ['1.0', '1.0'],
    ['1.0.0.0', '1.0.0.0'],
    ['1.0.x', '1.0.x'],
    ['1.0.', '1.0.'],
    ['', ''],
  ])('%s gives %s', (version, next) => {
    expect(bumpPatchVersion(version)).toBe(next);
  });
});
