import { describe, expect, it } from 'vitest';
import { kindLookupOver, type KindLookup } from '../kind-lookup';
import { BPMN_DI_NS, BPMN_MODEL_NS, KIV_NS } from '../namespace';
import { diagramWith, flowElements, recordingModeling, registryOf } from '../test-support/diagrams';
import { TEST_KINDS } from '../test-support/kinds';
import { createModdle, readXml, writeXml } from '../test-support/moddle';
import { ensureTaskTypeEntry, normalizeWorkflowMeta, pruneTaskTypeEntry } from '.';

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
  const root = { type: 'bpmn:Process', businessObject: process };
  const modeling = recordingModeling();
  const registry = registryOf(...flowElements(definitions));
  const entries = () =>
    process.extensionElements?.values
      .find((value: any) => value.$type === 'kiv:WorkflowMeta')
      ?.taskTypeEntries?.map((item: any) => [item.stepType ?? null, item.description]);
  return {
    moddle, definitions, process, root, modeling, registry, entries,
    normalize: () => normalizeWorkflowMeta(process, moddle, modeling, registry, kinds, root),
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
    expect(diagram.modeling.calls).toHaveLength(changed ? 1 : 0);
    if (changed) {
      const [call] = diagram.modeling.calls;
      expect(call.element).toBe(diagram.root);
      expect(Object.keys(call.properties)).toEqual(['extensionElements']);
      expect(call.properties.extensionElements).toBe(diagram.process.extensionElements);
    }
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
    const root = { type: 'bpmn:Collaboration', businessObject: collaboration };
    const modeling = recordingModeling();
    expect(normalizeWorkflowMeta(collaboration, moddle, modeling, registryOf(...flowElements(definitions)), KINDS, root)).toBe(true);
    const written = await writeXml(definitions, moddle);
    expect(written).toMatch(/<bpmn:collaboration id="C">\s*<bpmn:extensionElements>\s*<kiv:workflowMeta [^>]*>\s*<kiv:taskTypeEntry stepType="rule"[^>]*\/>\s*<kiv:taskTypeEntry stepType="tool"/);
    expect(definitions.rootElements[1].extensionElements).toBeUndefined();
  });
});

describe('single-entry updates after a task shape came or went', () => {
  it('ensureTaskTypeEntry adds a missing entry once, with one recorded update', async () => {
    const diagram = await openDiagram(meta(entry('rule')));
    const ensure = () =>
      ensureTaskTypeEntry(diagram.process, diagram.moddle, diagram.modeling, 'context', KINDS, diagram.root);
    expect(ensure()).toBe(true);
    expect(ensure()).toBe(false);
    expect(diagram.entries()).toEqual([['rule', 'kept'], ['context', 'Gathers context']]);
    expect(diagram.modeling.calls).toHaveLength(1);
  });

  it('ensureTaskTypeEntry builds the container and the meta with its defaults, linked to their parents', async () => {
    const diagram = await openDiagram('');
    expect(ensureTaskTypeEntry(diagram.process, diagram.moddle, diagram.modeling, '', KINDS, diagram.root)).toBe(true);
    const container = diagram.process.extensionElements;
    const [created] = container.values;
    expect(container.$parent).toBe(diagram.process);
    expect(created.$parent).toBe(container);
    expect(created.taskTypeEntries[0].$parent).toBe(created);
    expect(created).toMatchObject({ description: '', defaultModel: 'gpt-4o', targetLanguage: '', targetFramework: '', version: '1.0' });
    expect(diagram.entries()).toEqual([['', 'A plain step']]);
  });

  it.each([
    { label: 'removes every entry of an unused step type', content: meta(entry('rule', 'a') + entry('tool') + entry('rule', 'b')), removed: true, entries: [['tool', 'kept']] },
    { label: 'keeps the entries while a task still uses the step type', content: meta(entry('rule')) + task('T1', 'rule'), removed: false, entries: [['rule', 'kept']] },
    { label: 'answers false when no entry has the step type', content: meta(entry('tool')), removed: false, entries: [['tool', 'kept']] },
    { label: 'creates nothing on a diagram without meta', content: task('T1', 'tool'), removed: false, entries: undefined },
  ])('pruneTaskTypeEntry $label', async ({ content, removed, entries }) => {
    const diagram = await openDiagram(content);
    expect(pruneTaskTypeEntry(diagram.process, diagram.modeling, diagram.registry, 'rule', diagram.root)).toBe(removed);
    expect(diagram.entries()).toEqual(entries);
    expect(diagram.modeling.calls).toHaveLength(removed ? 1 : 0);
    if (entries === undefined) expect(diagram.process.extensionElements).toBeUndefined();
  });
});
