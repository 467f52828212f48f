import WriterModule from '../writer';
import CutTextTitles from './CutTextTitles';
import DrawableDiImporter from './DrawableDiImporter';
import FiniteTextRenderer from './FiniteTextRenderer';
import KeepFileDi from './KeepFileDi';
import SubProcessPlaneRemoval from './SubProcessPlaneRemoval';
import SubProcessPlanes from './SubProcessPlanes';

export default {
  __depends__: [WriterModule],
  __init__: ['keepFileDi', 'cutTextTitles'],
  cutTextTitles: ['type', CutTextTitles],
  keepFileDi: ['type', KeepFileDi],
  bpmnImporter: ['type', DrawableDiImporter],
  subprocessCompatibility: ['type', SubProcessPlanes],
  subProcessPlaneBehavior: ['type', SubProcessPlaneRemoval],
  textRenderer: ['type', FiniteTextRenderer],
};
