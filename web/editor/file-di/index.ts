import DrawableDiImporter from './DrawableDiImporter';
import FiniteTextRenderer from './FiniteTextRenderer';
import KeepFileDi from './KeepFileDi';

export default {
  __init__: ['keepFileDi'],
  keepFileDi: ['type', KeepFileDi],
  bpmnImporter: ['type', DrawableDiImporter],
  textRenderer: ['type', FiniteTextRenderer],
};
