import { describe, expect, it } from 'vitest';
import { loadPreferences, PREFERENCES_KEY, savePreferences } from './preferences';
import { MemoryStorage } from './test-support/memory-storage';

const empty = { disabledIds: [], quickBarIds: [], paletteIds: [] };

describe('kind preferences', () => {
  it.each<[string, string | undefined, object]>([
    ['absent', undefined, empty],
    ['not JSON', '{disabledIds', empty],
    ['JSON but no object', '[1,2]', empty],
    ['null', 'null', empty],
    ['only paletteIds', '{"paletteIds":["a","b"]}', { ...empty, paletteIds: ['a', 'b'] }],
    [
      'all three',
      '{"disabledIds":["x"],"quickBarIds":["q"],"paletteIds":["p"]}',
      { disabledIds: ['x'], quickBarIds: ['q'], paletteIds: ['p'] },
    ],
    ['members that are not lists', '{"disabledIds":5,"quickBarIds":"q","paletteIds":null}', empty],
    ['non-text ids dropped', '{"disabledIds":["x",5,null,{"id":"y"}]}', { ...empty, disabledIds: ['x'] }],
    ['other members ignored', '{"paletteIds":["p"],"extra":true}', { ...empty, paletteIds: ['p'] }],
  ])('%s', (_name, stored, expected) => {
    const storage = new MemoryStorage(stored === undefined ? {} : { [PREFERENCES_KEY]: stored });
    expect(loadPreferences(() => storage)).toEqual(expected);
  });

  it('gives the defaults when storage cannot be read or is missing', () => {
    const storage = new MemoryStorage({ [PREFERENCES_KEY]: '{"paletteIds":["p"]}' });
    storage.failReads = true;
    expect(loadPreferences(() => storage)).toEqual(empty);
    expect(loadPreferences(() => undefined)).toEqual(empty);
    expect(
      loadPreferences(() => {
        throw new Error('no storage here');
      }),
    ).toEqual(empty);
  });

  it('writes the three lists in their order and ignores a failed write', () => {
    const storage = new MemoryStorage();
    savePreferences(() => storage, { paletteIds: ['p'], quickBarIds: [], disabledIds: ['d'] });
    expect(storage.items.get(PREFERENCES_KEY)).toBe('{"disabledIds":["d"],"quickBarIds":[],"paletteIds":["p"]}');
    storage.failWrites = true;
    expect(() => savePreferences(() => storage, empty)).not.toThrow();
  });
});
