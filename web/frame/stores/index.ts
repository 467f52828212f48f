// The page's stores of one window: its document and the persisted
// user-interface state. The selection store lives with the editor.
import { createAppStore } from './app-store';
import { createDocumentStore, createWindowTitle } from './document-store';

export const documentStore = createDocumentStore();
export const windowTitle = createWindowTitle(documentStore);
export const appStore = createAppStore();

export { fileName } from './file-name';
export { GUIDE_SEEN_KEY, isGuideSeen, markGuideSeen } from './guide-flag';
export {
  APP_STATE_KEY,
  createAppStore,
  loadAppState,
  MAX_RECENT_FILES,
  type AppState,
  type AppStore,
  type KeyValueStorage,
  type PanelId,
  type RecentFile,
} from './app-store';
export {
  createDocumentStore,
  createWindowTitle,
  titleFor,
  UNTITLED_TITLE,
  type DocumentState,
  type DocumentStore,
} from './document-store';
