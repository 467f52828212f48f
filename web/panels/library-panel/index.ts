// The library panel, and the refresh rule the outline panel shares.
export { default as LibraryPanel } from './LibraryPanel.svelte';
export { buildLibraryEntries, typeCountLine, type LibraryEntry } from './library-entries';
export { writeStepTypeDescription } from './step-type-description';
export { DescriptionWriters } from './description-writers';
export { PanelRefresh, REFRESH_DELAY_MS, type PanelSource } from './panel-refresh';
