// A metamodel with the kiv package and the file format's reading, and the
// file format's writer, as the modeler builds them, for Node tests.
import { BpmnModdle } from 'bpmn-moddle';
import type { ModdleElement } from 'moddle';
import { FileFormatModdle, fileWriter, kivModdleDescriptor } from '../moddle';

export type Moddle = InstanceType<typeof BpmnModdle>;

export function createModdle(): Moddle {
  return new FileFormatModdle(new BpmnModdle({ kiv: kivModdleDescriptor }));
}

export interface ReadResult {
  definitions: ModdleElement;
  warnings: { message: string }[];
}

export async function readXml(xml: string, moddle: Moddle = createModdle()): Promise<ReadResult> {
  const { rootElement, warnings } = await moddle.fromXML(xml, 'bpmn:Definitions');
  return { definitions: rootElement, warnings };
}

export async function writeXml(definitions: unknown, moddle: Moddle = createModdle()): Promise<string> {
  const { xml } = await fileWriter(moddle).write(definitions, { format: true });
  return xml;
}
