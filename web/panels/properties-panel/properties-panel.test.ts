import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createPendingEdits } from '../pending-edits';
import type { TypeRegistry } from '../../kinds/registry';
import { kind } from '../../editor/test-support/kinds';
import { FakeModeler } from '../fields/test-support/fake-modeler';
import { builtInKind, catalogueRegistry } from '../fields/test-support/registry';
import { readKeyValueRows, writeKeyValueRows } from '../fields';
import { ConnectionNameEditor, formKey, kindOfElement, panelBodyFor, panelTitle, switcherGroups, switchType } from '.';

let registry: TypeRegistry;
beforeAll(async () => {
  registry = await catalogueRegistry([kind({ id: 'mine', name: 'Audit', category: 'my', stepType: 'audit' })]);
});

function element(type: string, eventDefinitions: string[] = [], stepType?: string) {
  return {
    id: 'E',
    type,
    businessObject: { eventDefinitions: eventDefinitions.map(($type) => ({ $type })), stepType },
  };
}

describe('kind of the selection', () => {
  it.each([
    ['bpmn:Task', [], '', 'Task'],
    ['bpmn:Task', [], 'context', 'Context'],
    ['bpmn:Task', [], 'deleted-user-kind', 'Task'],
    ['bpmn:ExclusiveGateway', [], '', 'Decision'],
    ['bpmn:ParallelGateway', [], '', 'Parallel'],
    ['bpmn:StartEvent', [], '', 'Start'],
    ['bpmn:StartEvent', ['bpmn:TimerEventDefinition', 'bpmn:MessageEventDefinition'], '', 'Timer Start'],
    ['bpmn:StartEvent', ['bpmn:EscalationEventDefinition'], '', 'Start'],
    ['bpmn:IntermediateCatchEvent', ['bpmn:MessageEventDefinition'], '', 'Message Catch'],
    ['bpmn:IntermediateCatchEvent', [], '', 'Intermediate'],
    ['bpmn:IntermediateThrowEvent', ['bpmn:SignalEventDefinition'], '', 'Signal Throw'],
    ['bpmn:EndEvent', ['bpmn:MessageEventDefinition'], '', 'End'],
    ['bpmn:SubProcess', [], '', 'Group'],
    ['bpmn:TextAnnotation', [], '', 'Annotation'],
    ['bpmn:DataStoreReference', [], '', 'Data Store'],
    ['bpmn:Group', [], '', 'Category'],
  ])('%s %j step type %j is %s', (type, definitions, stepType, name) => {
    expect(kindOfElement(element(type, definitions), stepType, registry)?.name).toBe(name);
  });

  it.each([['bpmn:UserTask'], ['bpmn:Collaboration'], ['bpmn:DataInputAssociation']])('%s has none', (type) => {
    expect(kindOfElement(element(type), '', registry)).toBeUndefined();
  });
});

describe('panel body and title', () => {
  const none = new Set<string>();
  it.each([
    [null, { case: 'message', message: 'Select an element to edit its properties.' }, ''],
    [element('bpmn:Process'), { case: 'diagram' }, 'Diagram'],
    [element('bpmn:SequenceFlow'), { case: 'connection' }, 'Connection'],
    [element('label'), { case: 'message', message: 'Select the connected element to edit its properties.' }, 'label'],
    [element('bpmn:Association'), { case: 'message', message: 'Association connection' }, 'Association'],
    [element('bpmn:DataOutputAssociation'), { case: 'message', message: 'Association connection' }, 'DataOutputAssociation'],
    [element('bpmn:DataInputAssociation'), { case: 'message', message: 'No properties available for this element.', hint: 'DataInputAssociation' }, 'DataInputAssociation'],
    [element('bpmn:Collaboration'), { case: 'message', message: 'No properties available for this element.', hint: 'Collaboration' }, 'Collaboration'],
    [element('bpmn:UserTask'), { case: 'message', hint: 'UserTask' }, 'UserTask'],
  ])('%j', (selected, body, title) => {
    const found = selected ? kindOfElement(selected, '', registry) : undefined;
    expect(panelBodyFor(selected, found, none)).toMatchObject(body);
    expect(panelTitle(selected, found)).toBe(title);
  });

  it('a plain task shows the Task form, titled "Task"', () => {
    const task = element('bpmn:Task');
    const found = kindOfElement(task, '', registry);
    expect(panelTitle(task, found)).toBe('Task');
    expect(panelBodyFor(task, found, none)).toMatchObject({ case: 'kind', readonly: false });
    expect(found!.form.map((field) => [field.label, field.type, field.rows])).toEqual([
      ['Name', 'text', undefined],
      ['Description', 'textarea', 6],
    ]);
  });

  it('only a disabled task kind makes the form read-only', () => {
    const risk = builtInKind('Risk');
    const start = builtInKind('Start');
    const disabled = new Set([risk.id, start.id]);
    expect(panelBodyFor(element('bpmn:Task', [], 'risk'), risk, disabled)).toMatchObject({ case: 'kind', readonly: true });
    expect(panelBodyFor(element('bpmn:StartEvent'), start, disabled)).toMatchObject({ case: 'kind', readonly: false });
  });
});

describe('type switcher', () => {
  it('lists the enabled task kinds by category value, each group by name', () => {
    const risk = builtInKind('Risk');
    registry.disable(risk.id);
    try {
      const groups = switcherGroups(registry.current());
      expect(groups.map((group) => [group.category, group.label])).toEqual([
        ['ai', 'AI'],
        ['business', 'Business'],
        ['my', 'My Types'],
        ['product', 'Product'],
        ['software', 'Software'],
        ['workflow', 'Workflow'],
      ]);
      expect(groups[0].kinds.map((entry) => entry.name)).toEqual(['Context', 'Prompt', 'Rule', 'Skill', 'Tool']);
      expect(groups.find((group) => group.category === 'business')!.kinds.map((entry) => entry.name)).not.toContain('Risk');
      expect(groups.at(-1)!.kinds.map((entry) => entry.name)).toEqual(['Task']);
    } finally {
      registry.enable(risk.id);
    }
  });

  it('Tool to Context: one command, Tool-only keys removed, shared ones and the rows kept, one undo restores', () => {
    const modeler = new FakeModeler();
    const tool = builtInKind('Tool');
    const context = builtInKind('Context');
    const values: Record<string, string> = {};
    for (const field of tool.form) if (field.type !== 'key-value') values[field.key] = `${field.key} value`;
    const task = modeler.element('bpmn:Task', { stepType: 'tool', ...values });
    writeKeyValueRows(task, modeler, [{ name: 'path', type: 'str' }]);
    const setStepType = vi.fn();
    const before = modeler.updates.length;

    expect(switchType({ element: task, modeler, setStepType }, context, tool)).toBe(true);
    expect(modeler.updates.length - before).toBe(1);
    const contextKeys = new Set(context.form.map((field) => field.key));
    const bo = task.businessObject;
    expect(bo.stepType).toBe('context');
    for (const key of Object.keys(values)) {
      expect(bo.get(key), key).toBe(contextKeys.has(key) || key === 'name' ? `${key} value` : undefined);
    }
    expect(readKeyValueRows(bo)).toEqual([{ name: 'path', type: 'str' }]);
    expect(bo.get('properties')).toEqual([]);
    expect(setStepType).toHaveBeenCalledWith('context');

    modeler.undo();
    expect(bo.stepType).toBe('tool');
    for (const key of Object.keys(values)) expect(bo.get(key)).toBe(`${key} value`);
  });

  it('switching to the plain Task removes the step type; without a modeler nothing happens', () => {
    const modeler = new FakeModeler();
    const task = modeler.element('bpmn:Task', { stepType: 'context', name: 'Keep' });
    const setStepType = vi.fn();
    switchType({ element: task, modeler, setStepType }, builtInKind('Task'), builtInKind('Context'));
    expect([task.businessObject.stepType, task.businessObject.name]).toEqual([undefined, 'Keep']);
    expect(setStepType).toHaveBeenCalledWith('');
    expect(switchType({ element: task, modeler: null, setStepType }, builtInKind('Tool'), undefined)).toBe(false);
  });

  it('keeps the name when the new kind has no Name field', () => {
    const modeler = new FakeModeler();
    const task = modeler.element('bpmn:Task', { name: 'Label' }, { notes: 'n' });
    const bare = kind({ id: 'bare', name: 'Bare', category: 'my', stepType: 'bare', form: [] });
    switchType({ element: task, modeler, setStepType: () => {} }, bare, builtInKind('Task'));
    expect([task.businessObject.name, task.businessObject.get('notes'), task.businessObject.stepType]).toEqual(['Label', undefined, 'bare']);
  });
});

describe('connection name', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('commits the last text to its connection 300 ms later; an empty name is removed', () => {
    const modeler = new FakeModeler();
    const flow = modeler.element('bpmn:SequenceFlow', { name: 'yes' });
    const other = modeler.element('bpmn:SequenceFlow', { name: 'no' });
    const edits = createPendingEdits();
    const first = new ConnectionNameEditor(flow, modeler, { edits });
    first.changed('ye');
    first.changed('');
    const second = new ConnectionNameEditor(other, modeler, { edits });
    second.changed('never');
    vi.advanceTimersByTime(300);
    expect(modeler.updates.map((update) => [update.element.id, update.properties])).toEqual([
      [flow.id, { name: undefined }],
      [other.id, { name: 'never' }],
    ]);
    expect(flow.businessObject.name).toBeUndefined();
  });
});

describe('form key', () => {
  it('holds while the element, its kind and the read-only flag stay; changes with any of them', () => {
    const task = element('bpmn:Task');
    const audit = kind({ id: 'mine', name: 'Audit', category: 'my' });
    const key = formKey(task, audit, false);
    expect(formKey(task, audit, false)).toBe(key);
    expect(formKey(task)).toBe(formKey(task));
    const changed: [string, string][] = [
      ['another diagram\'s element under the same id', formKey(element('bpmn:Task'), audit, false)],
      ['the kind edited (a new definition under its id)', formKey(task, kind({ id: 'mine', name: 'Audit', category: 'my' }), false)],
      ['the kind switched off', formKey(task, audit, true)],
    ];
    for (const [what, other] of changed) expect(other, what).not.toBe(key);
    task.id = 'F';
    expect(formKey(task, audit, false), 'the element\'s id changed').not.toBe(key);
  });
});
