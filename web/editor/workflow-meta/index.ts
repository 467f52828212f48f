export {
  ensureExtensionElements,
  ensureExtensionValue,
  type ModdleElement,
  type ModdleFactory,
} from './extension-elements';
export {
  normalizeWorkflowMeta,
  stepTypeOf,
  TASK_TYPE_ENTRY_TYPE,
  WORKFLOW_META_TYPE,
} from './step-types';
export { entriesAfterChange, type ShapeChange } from './entries-after-change';
export { SET_ENTRIES_COMMAND, StepTypeEntryModule } from './step-type-entry-module';
