// The quick bar, its prompt builder and "Copy to LLM".
export { default as QuickBar } from './QuickBar.svelte';
export { quickBarCategories, categoryCandidates, categoryOffers, groupKind, type QuickBarCategory, type CategoryOffer } from './quick-bar-kinds';
export { startCreate, QUICK_BAR_TOP_THRESHOLD } from './start-create';
export { GUIDE_URL, buildPromptTemplates, promptTemplates, startsGroup, type PromptTemplate } from './prompt-templates';
export { copyDiagramXml, copyText, pageClipboard, type ClipboardWrite, type CopyDiagramOptions } from './copy-diagram';
export { TimedFlag, COPIED_MS } from './timed-flag';
export { QuickBarState } from './quick-bar-state.svelte';
