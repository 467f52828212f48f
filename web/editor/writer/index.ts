// The writer service that saving goes through (the modeler that saves with
// it is EditorModeler, kept apart so that this loads without the toolkit).
import DiagramWriterService from './DiagramWriterService';

export { DiagramWriter, WRITE_STAGES, type StageName, type StageWork, type WriteRun, type WriteStage } from './diagram-writer';

export default {
  diagramWriter: ['type', DiagramWriterService],
};
