import { describe, expect, it } from 'vitest';
import { elementPropertyUpdate, readElementProperty } from '../properties';
import { BPMN_DI_NS, BPMN_MODEL_NS, KIV_NS } from '../namespace';
import { diagramWith, flowElements, recordingModeling, registryOf } from '../test-support/diagrams';
import { createModdle, readXml, writeXml } from '../test-support/moddle';
import { normalizeWorkflowMeta } from '../workflow-meta';
import { kindLookupOver } from '../kind-lookup';
import { TASK_EXTENSION_ATTRIBUTES } from '.';

async function readTask(taskXml: string) {
  const moddle = createModdle();
  const { definitions, warnings } = await readXml(diagramWith(taskXml, ['Task_1']), moddle);
  const task = flowElements(definitions).find((element) => element.id === 'Task_1')!;
  return { moddle, definitions, warnings, task };
}

function taskLine(xml: string): string {
  return xml.split('\n').find((line) => line.includes('<bpmn:task '))!.trim();
}

// Applies field values through the property helper, as the forms do.
function applyFields(task: any, values: Record<string, unknown>) {
  const modeling = recordingModeling();
  const { properties, rejected } = elementPropertyUpdate(task, values);
  modeling.updateProperties({ businessObject: task }, properties);
  return rejected;
}

describe('writing task properties', () => {
  it('writes kiv attributes after the BPMN ones in table order, then plain ones', async () => {
    const { definitions, task } = await readTask('<bpmn:task id="Task_1" name="Gather" />');
    applyFields(task, { temperature: '0.7', persona: 'Ops', notes: 'n', stepType: 'context' });
    expect(taskLine(await writeXml(definitions))).toBe(
      '<bpmn:task id="Task_1" name="Gather" kiv:stepType="context" kiv:notes="n" kiv:temperature="0.7" persona="Ops" />',
    );
  });

  it('round-trips all 86 attributes in declaration order', async () => {
    const { moddle, definitions, task } = await readTask('<bpmn:task id="Task_1" />');
    const values = Object.fromEntries(TASK_EXTENSION_ATTRIBUTES.map((key, index) => [key, `v${index}`]));
    // Set in reverse to show that the output order is the table's.
    applyFields(task, Object.fromEntries(Object.entries(values).reverse()));
    const xml = await writeXml(definitions);
    const written = [...taskLine(xml).matchAll(/kiv:(\w+)="/g)].map((match) => match[1]);
    expect(written).toEqual(TASK_EXTENSION_ATTRIBUTES);

    const reread = flowElements((await readXml(xml, moddle)).definitions)[0];
    for (const [key, value] of Object.entries(values)) expect(reread.get(key), key).toBe(value);
    expect(reread.$attrs).toEqual({});
  });

  it('keeps line breaks and markup characters of a value', async () => {
    const prompt = 'Line "one" & more\nline \'two\' <b>\nthree';
    const { moddle, definitions, task } = await readTask('<bpmn:task id="Task_1" />');
    applyFields(task, { systemPrompt: prompt, persona: prompt });
    const xml = await writeXml(definitions);
    const escaped = 'Line &#34;one&#34; &#38; more&#10;line &#39;two&#39; &#60;b&#62;&#10;three';
    expect(taskLine(xml)).toContain(`kiv:systemPrompt="${escaped}"`);
    expect(taskLine(xml)).toContain(`persona="${escaped}"`);
    const reread = flowElements((await readXml(xml, moddle)).definitions)[0];
    expect(readElementProperty(reread, 'systemPrompt')).toBe(prompt);
    expect(readElementProperty(reread, 'persona')).toBe(prompt);
  });

  it.each([
    ['undefined', undefined],
    ['null', null],
    ['the empty text', ''],
  ])('removes a plain or declared value emptied to %s, never writing "null"', async (_label, empty) => {
    const { moddle, task } = await readTask(
      '<bpmn:task id="Task_1" kiv:stepType="story" kiv:acceptanceCriteria="done" persona="Ops" />',
    );
    expect(readElementProperty(task, 'persona')).toBe('Ops');
    applyFields(task, { persona: empty, acceptanceCriteria: empty });
    const line = taskLine(await writeXml(task.$parent!.$parent, moddle));
    expect(line).toBe('<bpmn:task id="Task_1" kiv:stepType="story" />');
  });

  it('round-trips a key-value list in the task extension', async () => {
    const { moddle, definitions, task } = await readTask(
      '<bpmn:task id="Task_1"><bpmn:extensionElements><kiv:properties>' +
        '<kiv:property name="input" type="string" /><kiv:property name="count" type="number" />' +
        '</kiv:properties></bpmn:extensionElements></bpmn:task>',
    );
    const list = task.extensionElements.values[0];
    expect(list.$type).toBe('kiv:Properties');
    expect(list.values.map((row: any) => [row.name, row.type])).toEqual([
      ['input', 'string'],
      ['count', 'number'],
    ]);
    const xml = await writeXml(definitions, moddle);
    expect(xml).toContain(
      '        <kiv:properties>\n          <kiv:property name="input" type="string" />\n          <kiv:property name="count" type="number" />\n        </kiv:properties>\n',
    );
  });
});

describe('reading documents', () => {
  it('reads kiv:WorkflowMeta like kiv:workflowMeta', async () => {
    const { definitions } = await readXml(
      diagramWith(
        '<bpmn:extensionElements><kiv:WorkflowMeta version="2.0"><kiv:taskTypeEntry stepType="rule" description="r" /></kiv:WorkflowMeta></bpmn:extensionElements>',
      ),
    );
    const meta = definitions.rootElements[0].extensionElements.values[0];
    expect(meta.$type).toBe('kiv:WorkflowMeta');
    expect(meta.version).toBe('2.0');
    expect(meta.taskTypeEntries.map((entry: any) => entry.stepType)).toEqual(['rule']);
    expect(await writeXml(definitions)).toContain('<kiv:workflowMeta version="2.0">');
  });

  it('drops an unknown kiv element with a warning and keeps a foreign one', async () => {
    const { definitions, warnings } = await readTask(
      '<bpmn:task id="Task_1"><bpmn:extensionElements>' +
        '<kiv:futureThing a="1"><kiv:prompt>x</kiv:prompt></kiv:futureThing>' +
        '<foo:bar xmlns:foo="urn:foo" level="3"><foo:baz>kept</foo:baz></foo:bar>' +
        '</bpmn:extensionElements></bpmn:task>',
    );
    expect(warnings.map((warning) => warning.message).join('\n')).toMatch(/kiv:futureThing/);
    const xml = await writeXml(definitions);
    expect(xml).not.toContain('futureThing');
    expect(xml).toContain('<foo:bar xmlns:foo="urn:foo" level="3">');
    expect(xml).toContain('<foo:baz>kept</foo:baz>');
  });

  it('keeps an AI task with its prompt, leaving out the default step type', async () => {
    const { moddle, definitions, task } = await readTask(
      '<bpmn:task id="Task_1"><bpmn:extensionElements><kiv:aiTask stepType="ai" maxTokens="512" model="m">' +
        '<kiv:prompt>Summarise &amp; list</kiv:prompt></kiv:aiTask></bpmn:extensionElements></bpmn:task>',
    );
    const aiTask = task.extensionElements.values[0];
    expect(aiTask).toMatchObject({ $type: 'kiv:AiTask', stepType: 'ai', maxTokens: 512 });
    expect(aiTask.prompt.value).toBe('Summarise & list');
    const xml = await writeXml(definitions, moddle);
    expect(xml).toContain('<kiv:aiTask model="m" maxTokens="512">');
    expect(xml).toContain('<kiv:prompt>Summarise &amp; list</kiv:prompt>');
  });

  it('keeps undeclared attributes under their written names, prefixes included', async () => {
    const { task, definitions } = await readTask('<bpmn:task id="Task_1" kiv:persona="p" expectedResult="e" />');
    expect(task.$attrs).toEqual({ 'kiv:persona': 'p', expectedResult: 'e' });
    expect(taskLine(await writeXml(definitions))).toBe('<bpmn:task id="Task_1" kiv:persona="p" expectedResult="e" />');
  });

  it('keeps the prefix under which a known namespace was declared', async () => {
    const xml = `<?xml version="1.0" encoding="UTF-8"?>
<definitions xmlns="${BPMN_MODEL_NS}" xmlns:k2="${KIV_NS}" xmlns:bpmndi="${BPMN_DI_NS}" id="D" targetNamespace="urn:x">
<process id="P"><task id="T" k2:stepType="rule" /></process>
<bpmndi:BPMNDiagram id="BD"><bpmndi:BPMNPlane id="BP" bpmnElement="P" /></bpmndi:BPMNDiagram></definitions>`;
    const { definitions } = await readXml(xml);
    expect(flowElements(definitions)[0].stepType).toBe('rule');
    expect(await writeXml(definitions)).toContain('<task id="T" k2:stepType="rule" />');
  });

  it('opens a plain BPMN file and adds the namespace and meta once normalised', async () => {
    const xml = `<?xml version="1.0" encoding="UTF-8"?>
<definitions xmlns="${BPMN_MODEL_NS}" xmlns:bpmndi="${BPMN_DI_NS}" xmlns:omgdc="http://www.omg.org/spec/DD/20100524/DC" id="D" targetNamespace="urn:x">
<process id="P"><task id="T" name="Plain" /></process>
<bpmndi:BPMNDiagram id="BD"><bpmndi:BPMNPlane id="BP" bpmnElement="P"><bpmndi:BPMNShape id="T_di" bpmnElement="T"><omgdc:Bounds x="0" y="0" width="100" height="80" /></bpmndi:BPMNShape></bpmndi:BPMNPlane></bpmndi:BPMNDiagram></definitions>`;
    const moddle = createModdle();
    const { definitions } = await readXml(xml, moddle);
    const process = definitions.rootElements[0];
    normalizeWorkflowMeta(process, moddle, registryOf(...process.flowElements), kindLookupOver([]));
    const written = await writeXml(definitions, moddle);
    expect(written).toMatch(/^<\?xml[^\n]*\n<definitions xmlns="[^"]+" xmlns:bpmndi="[^"]+" xmlns:omgdc="[^"]+" xmlns:kiv="https:\/\/kivstrovo\.example\/schema\/kiv\/1\.0"/);
    expect(written).toContain('<kiv:workflowMeta description="" defaultModel="gpt-4o"');
    expect(written).toContain('<omgdc:Bounds x="0" y="0" width="100" height="80" />');
  });

  it('warns about a reference to a missing element and drops it', async () => {
    const { definitions, warnings } = await readTask(
      '<bpmn:task id="Task_1" /><bpmn:sequenceFlow id="Flow_1" sourceRef="Task_1" targetRef="Nowhere" />',
    );
    expect(warnings.map((warning) => warning.message).join('\n')).toMatch(/Nowhere/);
    const flow = flowElements(definitions).find((element) => element.id === 'Flow_1');
    expect(flow!.targetRef).toBeUndefined();
  });

  it.each([
    ['text that is not XML', 'this is not a diagram'],
    ['a document without bpmn:definitions', `<?xml version="1.0"?><bpmn:process xmlns:bpmn="${BPMN_MODEL_NS}" id="P" />`],
    ['unclosed markup', diagramWith('<bpmn:task id="T">')],
  ])('fails for %s', async (_label, text) => {
    await expect(readXml(text)).rejects.toThrow();
  });
});
