// Form controls for the panels and the debounced commit they share.
export { debounce, COMMIT_DELAY_MS } from './debounce';
export { onCommandStackChanged, type EventSource } from './command-stack';
export { createPendingCommit, type PendingCommit, type PendingCommitOptions } from './pending-commit';
export { numberFromText, textAfterEditing, textOfNumber } from './number-text';
export { isSwitchedOn } from './switch-state';
export { QUIET_TYPING, type BoundsProps, type ChosenFieldProps, type TypedFieldProps, type ValueFieldProps } from './field-props';
export { INHERIT_DEFAULT_LABEL, MODEL_SELECT_ID, modelChoices } from './model-choices';
export {
  KEY_VALUE_ROW_TYPES,
  PROPERTIES_TYPE,
  readKeyValueRows,
  writeKeyValueRows,
  type KeyValueElement,
  type KeyValueModeler,
  type KeyValueRow,
} from './key-value';
export { default as TextField } from './TextField.svelte';
export { default as TextAreaField } from './TextAreaField.svelte';
export { default as SelectField } from './SelectField.svelte';
export { default as NumberField } from './NumberField.svelte';
export { default as RangeField } from './RangeField.svelte';
export { default as ToggleField } from './ToggleField.svelte';
export { default as ModelSelector } from './ModelSelector.svelte';
export { default as KeyValueEditor } from './KeyValueEditor.svelte';
