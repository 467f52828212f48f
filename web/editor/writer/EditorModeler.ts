// The toolkit's modeler, reading with the file format's metamodel and saving
// through the writer service: the toolkit's own save hands the model straight
// to the metamodel. The save's events are the
// toolkit's, fired as it fires them.
import Modeler from 'bpmn-js/lib/Modeler';
import type { BpmnModdle } from 'bpmn-moddle';
import type EventBus from 'diagram-js/lib/core/EventBus';
import { FileFormatModdle } from '../moddle/FileFormatModdle';
import type { DiagramWriter, WriteOptions } from './diagram-writer';

export default class EditorModeler extends Modeler {
  // The toolkit's modeler makes its metamodel here.
  _createModdle(options: object): FileFormatModdle {
    const toolkit = Modeler.prototype as unknown as { _createModdle(this: Modeler, options: object): BpmnModdle };
    return new FileFormatModdle(toolkit._createModdle.call(this, options));
  }

  async saveXML(options: WriteOptions = {}): Promise<{ xml: string }> {
    const eventBus = this.get<EventBus>('eventBus');
    let error: unknown;
    let xml: string | undefined;
    try {
      let definitions = this.getDefinitions();
      if (!definitions) throw new Error('no definitions loaded');
      definitions = eventBus.fire('saveXML.start', { definitions }) || definitions;
      xml = (await this.get<DiagramWriter>('diagramWriter').write(definitions, options)).xml;
      xml = eventBus.fire('saveXML.serialized', { xml }) || xml;
    } catch (err) {
      error = err;
    }
    const result = error ? { error } : { xml };
    eventBus.fire('saveXML.done', result);
    if (error) throw error;
    return result as { xml: string };
  }
}
