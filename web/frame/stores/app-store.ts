// User-interface state that outlives the window, kept whole in local
// storage: recent files, the open side panel and a zoom level.
import { writable, type Readable } from 'svelte/store';
import { fileName } from './file-name';

export const APP_STATE_KEY = 'vemora-state';
export const MAX_RECENT_FILES = 10;

export type PanelId = 'properties' | 'library' | 'types' | 'diagram-library' | 'outline';

export interface RecentFile {
  path: string;
  name: string;
  openedAt: number;
}

export interface AppState {
  recentFiles: RecentFile[];
  activePanel: PanelId | string | null;
  zoom: number;
}

export interface AppStore extends Readable<AppState> {
  addRecentFile(path: string): void;
  setActivePanel(id: string | null): void;
  togglePanel(): void;
  toggleLibrary(): void;
  toggleTypes(): void;
  toggleDiagramLibrary(): void;
  toggleOutline(): void;
  setZoom(level: number): void;
}

export interface KeyValueStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

export interface AppStoreOptions {
  storage?: KeyValueStorage | null;
  now?: () => number;
}

const defaultAppState = (): AppState => ({ recentFiles: [], activePanel: null, zoom: 1 });

const isRecentFile = (value: unknown): value is RecentFile =>
  typeof value === 'object' && value !== null && typeof (value as { path?: unknown }).path === 'string';

// A stored member of the wrong type (an older or damaged record) takes its
// default, so that no later operation trips over it.
const storedRecentFiles = (value: unknown): RecentFile[] =>
  Array.isArray(value) ? value.filter(isRecentFile) : [];
const storedPanel = (value: unknown): string | null => (typeof value === 'string' ? value : null);
const storedZoom = (value: unknown): number =>
  typeof value === 'number' && Number.isFinite(value) ? value : 1;

/** The state held under the storage key, read by the rules of older versions too. */
export function loadAppState(storage: KeyValueStorage | null): AppState {
  try {
    const text = storage?.getItem(APP_STATE_KEY);
    if (!text) return defaultAppState();
    const stored = JSON.parse(text);
    if (stored === null || typeof stored !== 'object') return defaultAppState();
    let activePanel = storedPanel(stored.activePanel);
    // Earlier versions kept two flags instead of the panel id.
    if (activePanel === null && stored.panelVisible === true) activePanel = 'properties';
    if (activePanel === null && stored.libraryVisible === true) activePanel = 'library';
    return {
      recentFiles: storedRecentFiles(stored.recentFiles),
      activePanel,
      zoom: storedZoom(stored.zoom),
    };
  } catch {
    return defaultAppState();
  }
}

function browserStorage(): KeyValueStorage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export function createAppStore(options: AppStoreOptions = {}): AppStore {
  const storage = options.storage === undefined ? browserStorage() : options.storage;
  const now = options.now ?? Date.now;
  let state = loadAppState(storage);
  const { subscribe, set } = writable(state);

  const commit = (patch: Partial<AppState>) => {
    state = { ...state, ...patch };
    try {
      storage?.setItem(APP_STATE_KEY, JSON.stringify(state));
    } catch {
      // A full or refused storage keeps the change for this page only.
    }
    set(state);
  };
  const toggle = (id: PanelId) => () => commit({ activePanel: state.activePanel === id ? null : id });

  return {
    subscribe,
    addRecentFile: (path) => {
      const others = state.recentFiles.filter((file) => file.path !== path);
      const recent = { path, name: fileName(path), openedAt: now() };
      commit({ recentFiles: [recent, ...others].slice(0, MAX_RECENT_FILES) });
    },
    setActivePanel: (activePanel) => commit({ activePanel }),
    togglePanel: toggle('properties'),
    toggleLibrary: toggle('library'),
    toggleTypes: toggle('types'),
    toggleDiagramLibrary: toggle('diagram-library'),
    toggleOutline: toggle('outline'),
    setZoom: (zoom) => commit({ zoom }),
  };
}
