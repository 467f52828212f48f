import ExactUndo from './ExactUndo';

export default {
  __init__: ['exactUndo'],
  exactUndo: ['type', ExactUndo],
};
