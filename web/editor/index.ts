// The diagram editor: canvas component, file format, template, step-type
// entries, element properties and selection.
export * from './diagram-editor';
export { KIV_NS, WORKFLOW_NS } from './namespace';
export { kivModdleDescriptor, TASK_EXTENSION_ATTRIBUTES } from './moddle';
export { DEFAULT_DIAGRAM_NAME, newDiagramXml, WORKFLOW_META_DEFAULTS } from './template';
export * from './workflow-meta';
export * from './properties';
export * from './selection';
export { pageFontStack } from './font-stack';
export { kindLookupOver, taskKind, type KindLookup, type KindSource } from './kind-lookup';
