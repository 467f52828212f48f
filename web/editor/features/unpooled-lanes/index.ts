import UnpooledLanes from './UnpooledLanes';

export default {
  __init__: ['unpooledLanes'],
  unpooledLanes: ['type', UnpooledLanes],
};
