// Puts the file format's stages on the modeler's writer.
import type { DiagramWriter } from '../writer/diagram-writer';
import { addFileFormatStages } from './file-format';

export default class FileFormatWriting {
  static $inject = ['diagramWriter'];

  constructor(diagramWriter: DiagramWriter) {
    addFileFormatStages(diagramWriter);
  }
}
