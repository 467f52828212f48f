// The outline panel.
export { default as OutlinePanel } from './OutlinePanel.svelte';
export {
  buildOutline,
  outlineIcon,
  outlineName,
  revealElement,
  toggledFolders,
  visibleRows,
  type OutlineElement,
  type OutlineNode,
  type OutlineRow,
} from './outline-tree';
