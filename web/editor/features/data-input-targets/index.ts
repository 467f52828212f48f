import DataInputTargets from './DataInputTargets';

// Replaces the toolkit's behaviour by name.
export default {
  dataInputAssociationBehavior: ['type', DataInputTargets],
};
