// A metamodel with the kiv package and the file format's reading and
// writing, as the modeler builds it, for Node tests.
import { BpmnModdle } from 'bpmn-moddle';
import { installFileFormat, kivModdleDescriptor } from '../moddle';

export type Moddle = InstanceType<typeof BpmnModdle>;

export function createModdle(): Moddle {
  return installFileFormat(new BpmnModdle({ kiv: kivModdleDescriptor }) as any) as Moddle;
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
