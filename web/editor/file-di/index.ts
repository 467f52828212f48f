import WriterModule from '../writer';
import CutTextTitles from './CutTextTitles';
import KeepFileDi from './KeepFileDi';

export default {
  __depends__: [WriterModule],
  __init__: ['keepFileDi', 'cutTextTitles'],
  cutTextTitles: ['type', CutTextTitles],
  keepFileDi: ['type', KeepFileDi],
};
