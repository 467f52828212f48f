// The help panel and its texts.
export { default as HelpPanel } from './HelpPanel.svelte';
export { helpEntries, type HelpEntry, type FieldNote } from './help-entries';
export { helpKeyFor, CONTENT_HELP_KEYS, type HelpSubject } from './help-key';
