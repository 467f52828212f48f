// A metamodel with the kiv package, as the modeler builds it, for Node tests.
import { BpmnModdle } from 'bpmn-moddle';
import { kivModdleDescriptor } from '../moddle';

export type Moddle = InstanceType<typeof BpmnModdle>;

export function createModdle(): Moddle {
  return new BpmnModdle({ kiv: kivModdleDescriptor });
}

export interface ReadResult {
  definitions: any;
  warnings: { message: string }[];
}

export async function readXml(xml: string, moddle: Moddle = createModdle()): Promise<ReadResult> {
  const { rootElement, warnings } = await moddle.fromXML(xml, 'bpmn:Definitions');
  return { definitions: rootElement, warnings };
}

export async function writeXml(definitions: any, moddle: Moddle = createModdle()): Promise<string> {
  const { xml } = await moddle.toXML(definitions, { format: true });
  return xml;
}
