// The types panel: every kind by category, with the way into the kind editor.
export { default as TypesPanel } from './TypesPanel.svelte';
export {
  CATEGORY_ORDER,
  emptyListMessage,
  fieldCountText,
  kindMatches,
  NO_TYPES_MESSAGE,
  orderedCategories,
  toggleCategory,
  toggleKind,
  typeSections,
  typesCategoryLabel,
  type KindSwitches,
  type TypeSection,
} from './type-sections';
export { deleteQuestion, deleteUserKind, usesOfKind, type KindDeletion } from './delete-kind';
export { startPlacingKind } from './place-kind';
