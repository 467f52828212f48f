import StepTypeEntryBehavior from './StepTypeEntryBehavior';

export { SET_ENTRIES_COMMAND } from './StepTypeEntryBehavior';

/** Needs the kind source as `kivKindSource`. */
export const StepTypeEntryModule = {
  __init__: ['stepTypeEntryBehavior'],
  stepTypeEntryBehavior: ['type', StepTypeEntryBehavior],
};
