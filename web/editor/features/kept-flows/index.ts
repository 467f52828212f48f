import KeptFlows from './KeptFlows';

export default {
  __init__: ['keptFlows'],
  keptFlows: ['type', KeptFlows],
};
