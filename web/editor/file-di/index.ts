import WriterModule from '../writer';
import DrawableDiImporter from './DrawableDiImporter';
import FiniteTextRenderer from './FiniteTextRenderer';
import KeepFileDi from './KeepFileDi';

export default {
  __depends__: [WriterModule],
  __init__: ['keepFileDi'],
  keepFileDi: ['type', KeepFileDi],
  bpmnImporter: ['type', DrawableDiImporter],
  textRenderer: ['type', FiniteTextRenderer],
};
