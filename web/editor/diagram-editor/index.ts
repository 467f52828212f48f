export { default as DiagramEditor } from './DiagramEditor.svelte';
export { createEditorSession, createModeler } from './create-session';
export { getDiagramRoot } from './diagram-root';
export {
  EditorSession,
  IMPORT_FAILURE_MESSAGE,
  type EditorHooks,
  type ImportResult,
  type ModelerLike,
} from './editor-session';
