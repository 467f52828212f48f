import UnpooledLanes from './UnpooledLanes';
import UnpooledOrdering from './UnpooledOrdering';

export default {
  __init__: ['unpooledLanes'],
  unpooledLanes: ['type', UnpooledLanes],
  // Replaces the toolkit's ordering by name.
  bpmnOrderingProvider: ['type', UnpooledOrdering],
};
