// What the reader leaves out of a file, as the window is to tell it.
import { describe, expect, it } from 'vitest';
import { BPMN_MODEL_NS } from '../namespace';
import { diagramWith } from '../test-support/diagrams';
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
  });
});
