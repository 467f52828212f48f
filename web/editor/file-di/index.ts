import KeepFileDi from './KeepFileDi';

export default {
  __init__: ['keepFileDi'],
  keepFileDi: ['type', KeepFileDi],
};
