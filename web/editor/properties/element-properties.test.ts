import { describe, expect, it } from 'vitest';
import { createFieldKeyRule } from '../../../tools/signing-service/field-keys.mjs';
import { EDITOR_BPMN_TYPES } from '../../../tools/signing-service/policy.mjs';
import { createModdle } from '../test-support/moddle';
import { elementPropertyUpdate, fieldKeyProblem, readElementProperty, writeElementProperties } from '.';

describe('field keys', () => {
  it.each([
    // Plain attributes and declared texts that forms write.
    ['persona', 'bpmn:Task', true],
    ['_x', 'bpmn:Task', true],
    ['my.key-2', 'bpmn:Task', true],
    ['notes', 'bpmn:StartEvent', true],
    ['name', 'bpmn:Task', true],
    ['name', 'bpmn:Group', true],
    ['text', 'bpmn:TextAnnotation', true],
    ['systemPrompt', 'bpmn:Task', true],
    ['version', 'bpmn:UserTask', true],
    ['implementation', 'bpmn:ServiceTask', true],
    // No XML name, or one that changes the document's meaning.
    ['1st', 'bpmn:Task', false],
    ['a b', 'bpmn:Task', false],
    ['kiv:stepType', 'bpmn:Task', false],
    ['', 'bpmn:Task', false],
    ['xmlns', 'bpmn:Task', false],
    // BPMN structure.
    ['id', 'bpmn:Task', false],
    ['documentation', 'bpmn:Task', false],
    ['extensionElements', 'bpmn:StartEvent', false],
    ['properties', 'bpmn:Task', false],
    ['incoming', 'bpmn:Task', false],
    ['default', 'bpmn:ExclusiveGateway', false],
    ['lanes', 'bpmn:Task', false],
    ['loopCharacteristics', 'bpmn:Task', false],
    ['isInterrupting', 'bpmn:StartEvent', false],
    ['startQuantity', 'bpmn:Task', false],
    ['isExecutable', 'bpmn:Process', false],
    ['categoryValueRef', 'bpmn:Group', false],
    // Object internals.
    ['__proto__', 'bpmn:Task', false],
    ['constructor', 'bpmn:Task', false],
    ['prototype', 'bpmn:Task', false],
  ])('%s on %s is allowed: %s', (key, bpmnType, allowed) => {
    const problem = fieldKeyProblem(key, bpmnType);
    if (allowed) expect(problem).toBeNull();
    else expect(problem).toMatch(/\S/);
  });

  it('answers a problem for an unknown element type instead of failing', () => {
    expect(fieldKeyProblem('notes', 'bpmn:NoSuchThing')).toMatch(/not a known element type/);
  });
});

describe('element properties', () => {
  it('reads declared properties and only the element\'s own plain attributes', () => {
    const moddle = createModdle();
    const task = moddle.create('bpmn:Task', { id: 'T', name: 'Step', stepType: 'story' });
    task.set('persona', 'Ops');
    expect(readElementProperty(task, 'name')).toBe('Step');
    expect(readElementProperty(task, 'stepType')).toBe('story');
    expect(readElementProperty(task, 'persona')).toBe('Ops');
    expect(readElementProperty(task, 'expectedResult')).toBeUndefined();
    expect(readElementProperty(task, 'toString')).toBeUndefined();
    expect(readElementProperty(task, 'hasOwnProperty')).toBeUndefined();
    expect(readElementProperty(task, 'constructor')).toBeUndefined();
    expect(readElementProperty(task, 'id')).toBeUndefined();
  });

  it('turns emptied values into removals and other values into text', () => {
    const moddle = createModdle();
    const task = moddle.create('bpmn:Task');
    expect(elementPropertyUpdate(task, { notes: null, persona: '', name: undefined, storyPoints: 5, flag: false })).toEqual({
      properties: { notes: undefined, persona: undefined, name: undefined, storyPoints: '5', flag: 'false' },
      rejected: [],
    });
  });

  it('writes the accepted keys as one command and answers the refused ones', () => {
    const moddle = createModdle();
    const element = { businessObject: moddle.create('bpmn:Task', { id: 'T' }) };
    const calls: Record<string, unknown>[] = [];
    const modeling = { updateProperties: (_element: unknown, properties: Record<string, unknown>) => calls.push(properties) };
    const values = JSON.parse('{"persona":"Ops","id":"Other","__proto__":"x"}');
    const rejected = writeElementProperties(modeling, element, values);
    expect(calls).toEqual([{ persona: 'Ops' }]);
    expect(rejected.map((item) => item.key)).toEqual(['id', '__proto__']);
    expect(writeElementProperties(modeling, element, { documentation: 'x' })).toHaveLength(1);
    expect(calls).toHaveLength(1);
  });
});

describe('the service field-key rule', () => {
  it('agrees with the page rule on every declared name of the editor types and on other keys', () => {
    const serviceRule = createFieldKeyRule();
    const moddle = createModdle();
    const declared = (bpmnType: string): string[] =>
      moddle.getElementDescriptor(moddle.getType(bpmnType)).properties.map((property: { ns: { localName: string } }) => property.ns.localName);
    const otherKeys = ['text', 'persona', 'xmlns', '__proto__', 'constructor', 'prototype', 'x1', '_x', 'a.b'];
    let refused = 0;
    for (const bpmnType of EDITOR_BPMN_TYPES) {
      for (const key of [...declared(bpmnType), ...otherKeys]) {
        const problem = fieldKeyProblem(key, bpmnType);
        if (problem) refused++;
        expect(serviceRule(key, bpmnType), `${bpmnType} ${key}`).toBe(problem);
      }
    }
    expect(refused).toBeGreaterThan(100);
  });
});
