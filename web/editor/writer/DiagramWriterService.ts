// The modeler's writer, serializing with the modeler's metamodel; modules
// register their stages on it by name.
import { DiagramWriter } from './diagram-writer';

interface Metamodel {
  toXML(element: unknown, options?: unknown): Promise<{ xml: string }>;
}

export default class DiagramWriterService extends DiagramWriter {
  static $inject = ['moddle'];

  constructor(moddle: Metamodel) {
    super((element, options) => moddle.toXML(element, options));
  }
}
