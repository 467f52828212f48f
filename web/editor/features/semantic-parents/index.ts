import SemanticParentUpdater from './SemanticParentUpdater';

// Replaces the toolkit's updater by name.
export default {
  bpmnUpdater: ['type', SemanticParentUpdater],
};
