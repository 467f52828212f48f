// The help panel and its texts, which arrive as a chunk of their own the
// first time the panel opens.
import { partLoader } from '../deferred-part';

export const helpPanelPart = partLoader(() => import('./HelpPanel.svelte'));
export type { HelpEntry, FieldNote } from './help-entries';
export { helpKeyFor, CONTENT_HELP_KEYS, type HelpSubject } from './help-key';
