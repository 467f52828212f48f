export { default as DiagramEditor } from './DiagramEditor.svelte';
export { createEditorSession, createModeler, type PageHooks } from './create-session';
export { getDiagramRoot } from './diagram-root';
export type { EditorHandle } from './editor-handle';
export {
  EditorSession,
  IMPORT_FAILURE_MESSAGE,
  type EditorHooks,
  type ImportResult,
  type SessionModeler,
} from './editor-session';
