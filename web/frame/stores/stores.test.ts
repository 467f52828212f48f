import { get } from 'svelte/store';
import { describe, expect, it } from 'vitest';
import {
  APP_STATE_KEY,
  createAppStore,
  createDocumentStore,
  createWindowTitle,
  fileName,
  GUIDE_SEEN_KEY,
  isGuideSeen,
  markGuideSeen,
  loadAppState,
  type KeyValueStorage,
} from '.';

function memoryStorage(initial?: string, { refuseWrites = false } = {}) {
  const items = new Map<string, string>();
  if (initial !== undefined) items.set(APP_STATE_KEY, initial);
  const storage: KeyValueStorage & { items: Map<string, string> } = {
    items,
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => {
      if (refuseWrites) throw new Error('QuotaExceededError');
      items.set(key, value);
    },
  };
  return storage;
}

describe('fileName', () => {
  it.each([
    ['/home/user/flows/intake.kiv', 'intake.kiv'],
    ['C:\\flows\\intake.kiv', 'intake.kiv'],
    ['/mixed\\dir/a\\b.bpmn', 'b.bpmn'],
    ['plain.kiv', 'plain.kiv'],
    ['/trailing/', ''],
  ])('%s gives %s', (path, name) => expect(fileName(path)).toBe(name));
});

describe('documentStore', () => {
  it('starts at the initial value and replaces the record on every change', () => {
    const store = createDocumentStore();
    const seen: unknown[] = [];
    store.subscribe((value) => seen.push(value));
    expect(seen[0]).toEqual({ filePath: null, xml: null, isDirty: false, isLoading: false, error: null });
    store.markDirty();
    store.markDirty();
    expect(seen).toHaveLength(3);
    expect(seen[1]).not.toBe(seen[2]);
    expect(get(store).isDirty).toBe(true);
  });

  it('setXml keeps the path unless one is given, and clears dirty and error', () => {
    const store = createDocumentStore();
    store.setFilePath('/a/x.kiv');
    store.markDirty();
    store.setError('boom');
    store.setXml('<x/>');
    expect(get(store)).toMatchObject({ xml: '<x/>', filePath: '/a/x.kiv', isDirty: false, error: null });
    store.markDirty();
    store.setXml('<y/>', null);
    expect(get(store)).toMatchObject({ xml: '<y/>', filePath: null, isDirty: false });
    store.setXml('<z/>', '/b/z.kiv');
    expect(get(store).filePath).toBe('/b/z.kiv');
  });

  it('reset brings back the initial value', () => {
    const store = createDocumentStore();
    store.setFilePath('/a');
    store.setLoading(true);
    store.markDirty();
    store.reset();
    expect(get(store)).toEqual({ filePath: null, xml: null, isDirty: false, isLoading: false, error: null });
  });

  it.each([
    [null, 'Untitled'],
    ['', 'Untitled'],
    ['/home/user/Untitled', 'Untitled'],
    ['/home/user/flows/intake.kiv', 'intake.kiv'],
  ])('windowTitle for %j is %s', (path, title) => {
    const store = createDocumentStore();
    store.setFilePath(path);
    expect(get(createWindowTitle(store))).toBe(title);
  });
});

describe('appStore loading', () => {
  const defaults = { recentFiles: [], activePanel: null, zoom: 1 };

  it.each([
    ['nothing stored', undefined, defaults],
    ['an empty text', '', defaults],
    ['JSON null', 'null', defaults],
    ['no JSON', '{not json', defaults],
    ['a number', '42', defaults],
    ['both old flags', '{"panelVisible":true,"libraryVisible":true}', { ...defaults, activePanel: 'properties' }],
    ['the old library flag', '{"libraryVisible":true}', { ...defaults, activePanel: 'library' }],
    ['a panel id before the old flag', '{"activePanel":"types","panelVisible":true}', { ...defaults, activePanel: 'types' }],
    ['a null panel with an old flag', '{"activePanel":null,"libraryVisible":true}', { ...defaults, activePanel: 'library' }],
    ['an old flag that is not exactly true', '{"panelVisible":"yes"}', defaults],
    [
      'a full record with extra members',
      '{"recentFiles":[{"path":"/a","name":"a","openedAt":5}],"activePanel":"outline","zoom":1.5,"extra":1}',
      { recentFiles: [{ path: '/a', name: 'a', openedAt: 5 }], activePanel: 'outline', zoom: 1.5 },
    ],
    ['null members', '{"recentFiles":null,"zoom":null}', defaults],
    ['members of the wrong type', '{"recentFiles":"x","activePanel":5,"zoom":"big"}', defaults],
    ['a wrong-typed panel with an old flag', '{"activePanel":{},"panelVisible":true}', { ...defaults, activePanel: 'properties' }],
    ['a zoom that is not finite', '{"zoom":1e999}', defaults],
    [
      'recent entries without a text path',
      '{"recentFiles":[{"path":"/a","name":"a","openedAt":5},{"path":7},"b",null]}',
      { ...defaults, recentFiles: [{ path: '/a', name: 'a', openedAt: 5 }] },
    ],
  ])('%s', (_label, stored, expected) => {
    expect(loadAppState(memoryStorage(stored))).toEqual(expected);
  });

  it('uses the defaults when storage cannot be read, and writes nothing at load', () => {
    const broken: KeyValueStorage = {
      getItem: () => {
        throw new Error('SecurityError');
      },
      setItem: () => {
        throw new Error('SecurityError');
      },
    };
    expect(get(createAppStore({ storage: broken }))).toEqual(defaults);
    const storage = memoryStorage('{"panelVisible":true}');
    createAppStore({ storage });
    expect(storage.items.get(APP_STATE_KEY)).toBe('{"panelVisible":true}');
  });
});

describe('appStore changes', () => {
  it('writes exactly its three members after the first change', () => {
    const storage = memoryStorage('{"panelVisible":true,"libraryVisible":false}');
    const store = createAppStore({ storage });
    store.setZoom(2);
    expect(JSON.parse(storage.items.get(APP_STATE_KEY)!)).toEqual({ recentFiles: [], activePanel: 'properties', zoom: 2 });
  });

  it('keeps recent files newest first, without repeats, at most ten', () => {
    let clock = 100;
    const store = createAppStore({ storage: memoryStorage(), now: () => clock++ });
    store.addRecentFile('/a/x.kiv');
    store.addRecentFile('/a/y.kiv');
    store.addRecentFile('/a/x.kiv');
    expect(get(store).recentFiles).toEqual([
      { path: '/a/x.kiv', name: 'x.kiv', openedAt: 102 },
      { path: '/a/y.kiv', name: 'y.kiv', openedAt: 101 },
    ]);
    for (let index = 0; index < 11; index++) store.addRecentFile(`/f/${index}.kiv`);
    const paths = get(store).recentFiles.map((file) => file.path);
    expect(paths).toHaveLength(10);
    expect(paths[0]).toBe('/f/10.kiv');
    expect(paths).not.toContain('/f/0.kiv');
  });

  it('opens one panel at a time and closes the open one on its toggle', () => {
    const store = createAppStore({ storage: memoryStorage() });
    const panel = () => get(store).activePanel;
    store.togglePanel();
    expect(panel()).toBe('properties');
    store.toggleTypes();
    expect(panel()).toBe('types');
    store.toggleTypes();
    expect(panel()).toBeNull();
    store.toggleLibrary();
    expect(panel()).toBe('library');
    store.toggleDiagramLibrary();
    expect(panel()).toBe('diagram-library');
    store.toggleOutline();
    store.toggleOutline();
    expect(panel()).toBeNull();
    store.setActivePanel('outline');
    store.togglePanel();
    store.togglePanel();
    expect(panel()).toBeNull();
  });

  it('publishes a change that storage refused', () => {
    const store = createAppStore({ storage: memoryStorage(undefined, { refuseWrites: true }) });
    store.setActivePanel('types');
    expect(get(store).activePanel).toBe('types');
  });
});

describe('guide flag', () => {
  it('is unset until marked, and any non-empty value counts', () => {
    const items = new Map<string, string>();
    const storage = { getItem: (key: string) => items.get(key) ?? null, setItem: (key: string, value: string) => void items.set(key, value) };
    expect(isGuideSeen(storage)).toBe(false);
    items.set(GUIDE_SEEN_KEY, '');
    expect(isGuideSeen(storage)).toBe(false);
    markGuideSeen(storage);
    expect(items.get(GUIDE_SEEN_KEY)).toBe('1');
    items.set(GUIDE_SEEN_KEY, 'yes');
    expect(isGuideSeen(storage)).toBe(true);
  });
});
