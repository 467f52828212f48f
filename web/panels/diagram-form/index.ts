// The diagram-level form: name, version and goal description of the diagram.
export { default as WorkflowMetaForm } from './WorkflowMetaForm.svelte';
export {
  DEFAULT_VERSION,
  readMetaTexts,
  DiagramMetaForm,
  type DiagramMetaFormOptions,
  type MetaField,
  type MetaModeler,
  type MetaTexts,
  type RootElement,
} from './workflow-meta-form';
