import KeepImportedBounds from './KeepImportedBounds';

export default {
  __init__: ['keepImportedBounds'],
  keepImportedBounds: ['type', KeepImportedBounds],
};
