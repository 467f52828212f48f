// What the reader leaves out of a file, as the window is to tell it.
import { describe, expect, it } from 'vitest';
import { BPMN_MODEL_NS } from '../namespace';
import { diagramWith, flowElements } from '../test-support/diagrams';
import { readXml } from '../test-support/moddle';
import { droppedContent } from '.';

const ODD: Record<string, string> = import.meta.glob('../test-fixtures/odd-files/*.bpmn', {
  query: '?raw',
  import: 'default',
  eager: true,
});

async function droppedOn(xml: string) {
  const { warnings } = await readXml(xml);
  return droppedContent(warnings, xml);
}

// Shapes of files other tools write.
const withRoots = (roots: string, process = '<bpmn:task id="Task_1" />') =>
  diagramWith(process).replace('<bpmn:process id="Process_1">', `${roots}<bpmn:process id="Process_1">`);

describe('content the reader leaves out', () => {
  it.each([
    [
      'an element whose id repeats another, with what it holds',
      ODD['../test-fixtures/odd-files/dup-id-silent-drop.bpmn'],
      // The inner task goes with it, and so does its shape's reference.
      { count: 2, examples: [{ kind: 'subProcess', id: 'A' }, { kind: 'reference', id: 'Inner' }] },
    ],
    [
      'an id that is not an XML name',
      diagramWith('<bpmn:startEvent id="S"><bpmn:timerEventDefinition id="eventdef-2 hours" /></bpmn:startEvent>'),
      { count: 1, examples: [{ kind: 'timerEventDefinition', id: 'eventdef-2 hours' }] },
    ],
    [
      'a second process with the same id and a global task whose id starts with a digit',
      withRoots('<bpmn:globalTask id="1task" />\n<bpmn:process id="Process_1" name="again" />\n'),
      { count: 2, examples: [{ kind: 'globalTask', id: '1task' }, { kind: 'process', id: 'Process_1' }] },
    ],
    [
      'elements in places the reader does not expect, and text where none belongs',
      diagramWith(`<bpmn:task id="T"><bpmn:bogus id="B1" /></bpmn:task>stray text<kiv:nothing id="K" />`),
      { count: 3, examples: [{ kind: 'bogus', id: 'B1' }, { kind: 'text' }, { kind: 'nothing', id: 'K' }] },
    ],
  ])('counts and names %s', async (_, xml, expected) => {
    expect(await droppedOn(xml)).toEqual(expected);
  });

  // Each of these the reader passed over without a warning, and the next
  // save wrote the file without it.
  const planes = (first: string, second: string) =>
    diagramWith('<bpmn:task id="T" />', ['T']).replace(
      /<bpmndi:BPMNPlane id="BPMNPlane_1" bpmnElement="Process_1">(.*)<\/bpmndi:BPMNPlane>/,
      `<bpmndi:BPMNPlane id="First" bpmnElement="Process_1">${first}</bpmndi:BPMNPlane><bpmndi:BPMNPlane id="Second" bpmnElement="Process_1">${second}</bpmndi:BPMNPlane>`,
    );
  const shape = (id: string) => `<bpmndi:BPMNShape id="${id}" bpmnElement="T"><dc:Bounds x="0" y="0" width="100" height="80" /></bpmndi:BPMNShape>`;
  it.each([
    [
      'a second plane of a diagram, with its shapes, keeping the first',
      planes(shape('Kept'), shape('Left')),
      { count: 3, examples: [{ kind: 'BPMNPlane', id: 'Second' }] },
      (definitions: any) => definitions.diagrams[0].plane.planeElement.map((entry: any) => entry.id),
      ['Kept'],
    ],
    [
      'a second extensionElements of one element, with what it holds',
      diagramWith(
        '<bpmn:task id="T"><bpmn:extensionElements><kiv:properties><kiv:property name="a" /></kiv:properties></bpmn:extensionElements>' +
          '<bpmn:extensionElements><kiv:properties><kiv:property name="b" /><kiv:property name="c" /></kiv:properties></bpmn:extensionElements></bpmn:task>',
      ),
      { count: 4, examples: [{ kind: 'extensionElements' }] },
      (definitions: any) => flowElements(definitions)[0].extensionElements.values[0].values.map((row: any) => row.name),
      ['a'],
    ],
    [
      'a second text of an annotation',
      diagramWith('<bpmn:textAnnotation id="A"><bpmn:text>one</bpmn:text><bpmn:text>two</bpmn:text></bpmn:textAnnotation>'),
      { count: 1, examples: [{ kind: 'text' }] },
      (definitions: any) => definitions.rootElements[0].artifacts[0].text,
      'one',
    ],
    [
      'an integer attribute that is empty',
      diagramWith('<bpmn:task id="T"><bpmn:standardLoopCharacteristics id="L" loopMaximum="" /></bpmn:task>'),
      { count: 1, examples: [{ kind: 'attribute loopMaximum', id: 'L' }] },
      (definitions: any) => flowElements(definitions)[0].loopCharacteristics.loopMaximum,
      undefined,
    ],
    [
      'a document type declaration after a comment',
      diagramWith('<bpmn:task id="T" />').replace('?>\n', '?>\n<!-- made elsewhere -->\n<!DOCTYPE bpmn:definitions [<!ENTITY e "x">]>\n'),
      { count: 1, examples: [{ kind: 'DOCTYPE' }] },
      (definitions: any) => flowElements(definitions)[0].id,
      'T',
    ],
  ])('counts %s', async (_, xml, expected, kept, keptValue) => {
    const { definitions, warnings } = await readXml(xml);
    expect(droppedContent(warnings, xml)).toEqual(expected);
    expect(kept(definitions)).toEqual(keptValue);
  });

  it('lists five of many, and counts them all', async () => {
    const tasks = Array.from({ length: 12 }, (_, index) => `<bpmn:task id="Twice" name="${index}" />`).join('');
    const dropped = await droppedOn(diagramWith(tasks));
    expect(dropped?.count).toBe(11);
    expect(dropped?.examples).toEqual(Array(5).fill({ kind: 'task', id: 'Twice' }));
  });

  it('is nothing for warnings that lose nothing', async () => {
    const latin = diagramWith('<bpmn:task id="T" />').replace('encoding="UTF-8"', 'encoding="ISO-8859-1"');
    expect((await readXml(latin)).warnings).not.toEqual([]);
    expect(await droppedOn(latin)).toBeNull();
    expect(droppedContent([{ message: 'multiple DI elements defined for <bpmn:Task id="T" />' }], '')).toBeNull();
    expect(await droppedOn(`<definitions xmlns="${BPMN_MODEL_NS}" id="D"><process id="P" /></definitions>`)).toBeNull();
    // A declaration in a comment is none, nor one after the root's start.
    expect(await droppedOn(diagramWith('<bpmn:task id="T" />').replace('?>', '?><!-- <!DOCTYPE x> -->'))).toBeNull();
  });
});
