export {
  ensureExtensionElements,
  ensureExtensionValue,
  type ModdleElement,
  type ModdleFactory,
} from './extension-elements';
export {
  ensureTaskTypeEntry,
  normalizeWorkflowMeta,
  pruneTaskTypeEntry,
  stepTypeOf,
  TASK_TYPE_ENTRY_TYPE,
  WORKFLOW_META_TYPE,
  type DiagramElement,
  type ElementRegistryLike,
  type ModelingLike,
} from './step-types';
export { StepTypeUpkeep, type UpkeepJob } from './entry-upkeep';
