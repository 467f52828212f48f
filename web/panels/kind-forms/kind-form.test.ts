import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createPendingEdits } from '../pending-edits';
import catalogue from '../../kinds/catalogue.json';
import type { FormField, TypeDefinition } from '../../kinds/types';
import { kind } from '../../editor/test-support/kinds';
import { FakeModeler, type FakeElement } from '../fields/test-support/fake-modeler';
import { controlFor, KindForm, kindFormLayout, readFormValues } from '.';

const builtIn = (name: string) => (catalogue as unknown as TypeDefinition[]).find((definition) => definition.name === name)!;

describe('control for a field', () => {
  const field = (type: string, more: Partial<FormField> = {}) => ({ key: 'k', label: 'K', type, ...more }) as FormField;
  it.each([
    [field('text'), 'text', { label: 'K', placeholder: '', hint: '' }],
    [field('textarea'), 'textarea', { rows: 4, monospace: false }],
    [field('code'), 'textarea', { rows: 6, monospace: true }],
    [field('code', { rows: 10, placeholder: 'x' }), 'textarea', { rows: 10, placeholder: 'x' }],
    [field('select'), 'select', { options: [] }],
    [field('number', { min: 0 }), 'number', { min: 0, step: 1 }],
    [field('range'), 'range', { min: 0, max: 100, step: 1 }],
    [field('range', { min: 0, max: 1, step: 0.1, hint: 'h' }), 'range', { min: 0, max: 1, step: 0.1, hint: 'h' }],
    [field('boolean'), 'toggle', { label: 'K' }],
    [field('model-selector', { label: 'Model' }), 'model', { label: 'Model' }],
    [field('key-value'), 'key-value', { label: 'K' }],
  ])('%j', (input, control, props) => {
    const spec = controlFor(input)!;
    expect(spec.control).toBe(control);
    expect(spec.props).toMatchObject(props);
  });

  it('shows no control for list and unknown types, and no bounds a number field lacks', () => {
    expect(controlFor(field('list'))).toBeNull();
    expect(controlFor(field('date'))).toBeNull();
    const { props } = controlFor(field('number'))!;
    expect('min' in props || 'max' in props).toBe(false);
  });

  it('takes kind data of the wrong shape as absent', () => {
    const odd = { key: 'k', label: 3, type: 'textarea', rows: '9', hint: { x: 1 } } as unknown as FormField;
    expect(controlFor(odd)!.props).toMatchObject({ label: '', rows: 4, hint: '' });
    const select = { key: 'k', label: 'K', type: 'select', options: 'abc' } as unknown as FormField;
    expect(controlFor(select)!.props).toMatchObject({ options: [] });
  });
});

describe('kind form', () => {
  let modeler: FakeModeler;
  beforeEach(() => {
    vi.useFakeTimers();
    modeler = new FakeModeler();
  });
  afterEach(() => vi.useRealTimers());

  function formFor(element: FakeElement, typeDef: TypeDefinition, readonly = false) {
    const layout = kindFormLayout(typeDef, element.businessObject, () => {});
    const values = readFormValues(element.businessObject, layout.keys);
    const form = new KindForm({ element, modeler, keys: layout.keys, values, readonly, edits: createPendingEdits() });
    return { form, values, layout };
  }

  it('reads the values once, a key without a value as the empty text', () => {
    const task = modeler.element('bpmn:Task', { name: 'Draft', stepType: 'story' }, { persona: 'Ops' });
    const { values, layout } = formFor(task, builtIn('Story'));
    expect(values.name).toBe('Draft');
    expect(values.persona).toBe('Ops');
    expect(values.storyPoints).toBe('');
    expect(layout.keys).not.toContain('properties');
  });

  it('writes every key once, 300 ms after the last change, as one command', () => {
    const start = modeler.element('bpmn:StartEvent', {}, { notes: 'kept' });
    const typeDef = kind({ name: 'Start', bpmnType: 'bpmn:StartEvent', form: [
      { key: 'name', label: 'Name', type: 'text' },
      { key: 'notes', label: 'Description', type: 'textarea' },
      { key: 'level', label: 'Level', type: 'select', options: [{ value: 'a', label: 'A' }] },
      { key: 'tags', label: 'Tags', type: 'list' },
    ] });
    start.businessObject.set('level', 'unknown-option');
    start.businessObject.set('tags', 'x,y');
    const { form, values } = formFor(start, typeDef);
    for (const text of ['R', 'Re', 'Rev', 'Revi', 'Review']) {
      values.name = text;
      form.changed('name');
      vi.advanceTimersByTime(100);
    }
    expect(modeler.updates).toHaveLength(0);
    vi.advanceTimersByTime(200);
    expect(modeler.updates.map((update) => update.properties)).toEqual([
      { name: 'Review', notes: 'kept', level: 'unknown-option', tags: 'x,y' },
    ]);
  });

  it('removes an emptied property and stores numbers and switches as their text', () => {
    const task = modeler.element('bpmn:Task', { name: 'Old', stepType: 'x' });
    const typeDef = kind({ name: 'X', stepType: 'x', form: [
      { key: 'name', label: 'Name', type: 'text' },
      { key: 'points', label: 'Points', type: 'number' },
      { key: 'urgent', label: 'Urgent', type: 'boolean' },
    ] });
    const { form, values } = formFor(task, typeDef);
    values.name = '';
    values.points = 5;
    values.urgent = true;
    form.changed('name');
    form.changed('points');
    form.changed('urgent');
    vi.runAllTimers();
    expect(task.businessObject.name).toBeUndefined();
    expect(task.businessObject.$attrs).toEqual({ points: '5', urgent: 'true' });
  });

  it('writes to the element it was built for, also after another element is selected', () => {
    const first = modeler.element('bpmn:Task', { name: 'First' });
    const second = modeler.element('bpmn:Task', { name: 'Second' });
    const { form, values } = formFor(first, builtIn('Task'));
    values.name = 'Edited';
    form.changed('name');
    formFor(second, builtIn('Task'));
    vi.runAllTimers();
    expect([first.businessObject.name, second.businessObject.name]).toEqual(['Edited', 'Second']);
  });

  it('read-only: never schedules a commit', () => {
    const task = modeler.element('bpmn:Task', { name: 'Locked' });
    const { form, values } = formFor(task, builtIn('Task'), true);
    values.name = 'Changed';
    form.changed('name');
    vi.runAllTimers();
    expect(modeler.updates).toEqual([]);
  });

  it('never writes back a value another command changed, for a key it did not edit', () => {
    const task = modeler.element('bpmn:Task', { name: 'Before' }, { notes: 'n' });
    const { form, values } = formFor(task, builtIn('Task'));
    const stop = form.watch();
    values.name = 'After';
    form.changed('name');
    vi.runAllTimers();
    modeler.undo();
    expect(values.name).toBe('Before');
    values.notes = 'n2';
    form.changed('notes');
    vi.runAllTimers();
    expect([task.businessObject.name, task.businessObject.get('notes')]).toEqual(['Before', 'n2']);
    stop();
    modeler.modeling.updateProperties(task, { name: 'Renamed' });
    expect(values.name).toBe('Before');
  });

  it('keeps a typed value when the command fails, and writes it with the next commit', () => {
    const task = modeler.element('bpmn:Task', { name: 'A' });
    const { form, values } = formFor(task, builtIn('Task'));
    values.name = 'B';
    form.changed('name');
    modeler.failNext = true;
    expect(() => vi.runAllTimers()).toThrow('command failed');
    values.notes = 'x';
    form.changed('notes');
    vi.runAllTimers();
    expect(task.businessObject.name).toBe('B');
  });

  it.each<[string, Partial<TypeDefinition>, string[]]>([
    ['a user kind without fields', { category: 'my', form: [] }, ['Name']],
    ['a user kind with fields', { category: 'my', form: [{ key: 'notes', label: 'Notes', type: 'textarea' }] }, ['Name', 'Notes']],
    ['a user kind with a name field of its own', { category: 'my', form: [{ key: 'name', label: 'Title', type: 'text' }] }, ['Title']],
    ['a built-in kind without a name field', { category: 'workflow', form: [{ key: 'text', label: 'Text', type: 'textarea' }] }, ['Text']],
  ])('%s: the form\'s captions', (_case, partial, labels) => {
    const task = modeler.element('bpmn:Task', { name: 'Check' });
    const { layout, values } = formFor(task, kind({ name: 'Mine', ...partial }));
    expect(layout.controls.map((spec) => ('label' in spec.props ? spec.props.label : ''))).toEqual(labels);
    if (labels[0] === 'Name') expect(values.name).toBe('Check');
  });

  it('leaves out fields whose key can name no property, and says so', () => {
    const warnings: string[] = [];
    const typeDef = kind({ name: 'Odd', form: [
      { key: 'id', label: 'Id', type: 'text' },
      { key: '__proto__', label: 'Proto', type: 'text' },
      { key: 'fine', label: 'Fine', type: 'text' },
      { key: 'properties', label: 'Rows', type: 'key-value' },
    ] });
    const layout = kindFormLayout(typeDef, modeler.element('bpmn:Task').businessObject, (line) => warnings.push(line));
    expect(layout.keys).toEqual(['fine']);
    expect(layout.controls.map((spec) => spec.control)).toEqual(['text', 'key-value']);
    expect(warnings).toHaveLength(2);
    expect(warnings[0]).toContain('"id"');
  });
});
