import { describe, expect, it } from 'vitest';
import { kindLookupOver, type KindLookup } from '../kind-lookup';
import { BPMN_DI_NS, BPMN_MODEL_NS, KIV_NS } from '../namespace';
import { diagramWith, flowElements, registryOf } from '../test-support/diagrams';
import { TEST_KINDS } from '../test-support/kinds';
import { createModdle, readXml, writeXml } from '../test-support/moddle';
import { normalizeWorkflowMeta } from '.';

const KINDS = kindLookupOver(TEST_KINDS);

const meta = (entries: string, attrs = 'version="1.0"') =>
  `<bpmn:extensionElements><kiv:workflowMeta ${attrs}>${entries}</kiv:workflowMeta></bpmn:extensionElements>`;
const entry = (stepType: string, description = 'kept') =>
  `<kiv:taskTypeEntry stepType="${stepType}" description="${description}" />`;
const task = (id: string, stepType?: string) =>
  `<bpmn:task id="${id}"${stepType === undefined ? '' : ` kiv:stepType="${stepType}"`} />`;

async function openDiagram(processContent: string, kinds: KindLookup = KINDS) {
  const moddle = createModdle();
  const { definitions } = await readXml(diagramWith(processContent), moddle);
  const process = definitions.rootElements[0];
  const registry = registryOf(...flowElements(definitions));
  const entries = () =>
    process.extensionElements?.values
      .find((value: any) => value.$type === 'kiv:WorkflowMeta')
      ?.taskTypeEntries?.map((item: any) => [item.stepType ?? null, item.description]);
  return {
    moddle, definitions, process, registry, entries,
    normalize: () => normalizeWorkflowMeta(process, moddle, registry, kinds),
  };
}

describe('normalizeWorkflowMeta', () => {
  it.each([
    {
      label: 'the template: nothing to do',
      content: meta('', 'description="" defaultModel="gpt-4o" version="1.0"'),
      changed: false,
      entries: [],
    },
    {
      label: 'no meta: defaults and one entry per step type in first-use order',
      content: task('T1', 'context') + task('T2') + task('T3', 'context'),
      changed: true,
      entries: [['context', 'Gathers context'], ['', 'A plain step']],
    },
    {
      label: 'an entry no task uses is dropped',
      content: meta(entry('tool') + entry('rule')) + task('T1', 'rule'),
      changed: true,
      entries: [['rule', 'kept']],
    },
    {
      label: 'descriptions are never rewritten',
      content: meta(entry('context', 'my own words')) + task('T1', 'context'),
      changed: false,
      entries: [['context', 'my own words']],
    },
    {
      label: 'meta without tasks stays as it is',
      content: meta(''),
      changed: false,
      entries: [],
    },
    {
      label: 'duplicates survive while in use',
      content: meta(entry('context', 'a') + entry('context', 'b')) + task('T1', 'context'),
      changed: false,
      entries: [['context', 'a'], ['context', 'b']],
    },
    {
      label: 'duplicates go together once unused',
      content: meta(entry('context', 'a') + entry('context', 'b')) + task('T1'),
      changed: true,
      entries: [['', 'A plain step']],
    },
    {
      label: 'an unknown step type gets the plain Task kind description',
      content: task('T1', 'deleted-kind'),
      changed: true,
      entries: [['deleted-kind', 'A plain step']],
    },
    {
      label: 'only exact tasks count',
      content: '<bpmn:userTask id="U1" kiv:stepType="context" /><bpmn:startEvent id="S1" />',
      changed: false,
      entries: [],
    },
  ])('$label', async ({ content, changed, entries }) => {
    const diagram = await openDiagram(content);
    expect(diagram.normalize()).toBe(changed);
    expect(diagram.entries()).toEqual(entries);
  });

  it('creates the meta with the defaults and writes the plain-task entry as stepType=""', async () => {
    const diagram = await openDiagram(task('T1'));
    diagram.normalize();
    const xml = await writeXml(diagram.definitions, diagram.moddle);
    expect(xml).toContain(
      '      <kiv:workflowMeta description="" defaultModel="gpt-4o" targetLanguage="" targetFramework="" version="1.0">\n' +
        '        <kiv:taskTypeEntry stepType="" description="A plain step" />\n',
    );
    const reread = await readXml(xml, diagram.moddle);
    expect(reread.definitions.rootElements[0].extensionElements.values[0].taskTypeEntries[0].stepType).toBe('');
  });

  it('keeps the first meta and leaves further ones untouched', async () => {
    const diagram = await openDiagram(
      '<bpmn:extensionElements><kiv:workflowMeta version="1" />' +
        `<kiv:workflowMeta version="2">${entry('tool')}</kiv:workflowMeta></bpmn:extensionElements>` +
        task('T1', 'rule'),
    );
    diagram.normalize();
    const [first, second] = diagram.process.extensionElements.values;
    expect(first.taskTypeEntries.map((item: any) => item.stepType)).toEqual(['rule']);
    expect(second.taskTypeEntries.map((item: any) => item.stepType)).toEqual(['tool']);
  });

  it('gives entries an empty description when no kind is registered', async () => {
    const diagram = await openDiagram(task('T1', 'context'), kindLookupOver([]));
    diagram.normalize();
    expect(diagram.entries()).toEqual([['context', '']]);
  });

  it('puts the meta on the collaboration of a pooled diagram, counting the tasks of every pool', async () => {
    const xml = `<?xml version="1.0" encoding="UTF-8"?>
<bpmn:definitions xmlns:bpmn="${BPMN_MODEL_NS}" xmlns:bpmndi="${BPMN_DI_NS}" xmlns:kiv="${KIV_NS}" id="D" targetNamespace="urn:x">
<bpmn:collaboration id="C"><bpmn:participant id="A" processRef="PA" /><bpmn:participant id="B" processRef="PB" /></bpmn:collaboration>
<bpmn:process id="PA">${task('T1', 'rule')}</bpmn:process><bpmn:process id="PB">${task('T2', 'tool')}</bpmn:process>
<bpmndi:BPMNDiagram id="BD"><bpmndi:BPMNPlane id="BP" bpmnElement="C" /></bpmndi:BPMNDiagram></bpmn:definitions>`;
    const moddle = createModdle();
    const { definitions } = await readXml(xml, moddle);
    const collaboration = definitions.rootElements[0];
    expect(normalizeWorkflowMeta(collaboration, moddle, registryOf(...flowElements(definitions)), KINDS)).toBe(true);
    const written = await writeXml(definitions, moddle);
    expect(written).toMatch(/<bpmn:collaboration id="C">\s*<bpmn:extensionElements>\s*<kiv:workflowMeta [^>]*>\s*<kiv:taskTypeEntry stepType="rule"[^>]*\/>\s*<kiv:taskTypeEntry stepType="tool"/);
    expect(definitions.rootElements[1].extensionElements).toBeUndefined();
  });
});
