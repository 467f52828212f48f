import { get } from 'svelte/store';
import { describe, expect, it } from 'vitest';
import { createSelectionStore, getDisplayName } from '.';

describe('selectionStore', () => {
  it('starts empty and notifies with a new record on every operation, changed or not', () => {
    const store = createSelectionStore();
    const seen: unknown[] = [];
    store.subscribe((value) => seen.push(value));
    expect(seen).toEqual([{ element: null, modeler: null, stepType: '' }]);

    const modeler = {};
    const task = { businessObject: { stepType: 'context' } };
    store.setModeler(modeler);
    store.setElement(task);
    store.setStepType('context');
    store.setElement(null);
    expect(seen).toHaveLength(5);
    expect(new Set(seen).size).toBe(5);
    expect(seen[2]).toEqual({ element: task, modeler, stepType: 'context' });
    expect(seen[3]).toEqual(seen[2]);
    expect(get(store)).toEqual({ element: null, modeler, stepType: '' });
  });

  it('takes the step type of the element, or the empty text', () => {
    const store = createSelectionStore();
    for (const element of [{}, { businessObject: null }, { businessObject: {} }]) {
      store.setStepType('stale');
      store.setElement(element);
      expect(get(store).stepType).toBe('');
    }
  });
});

const event = (type: string, ...definitions: string[]) => ({
  type,
  businessObject: { eventDefinitions: definitions.map(($type) => ({ $type })) },
});
const task = (stepType?: string) => ({ type: 'bpmn:Task', businessObject: { stepType } });

describe('getDisplayName', () => {
  it.each([
    [null, ''],
    [undefined, ''],
    [{ type: 'bpmn:Process' }, 'Diagram'],
    [event('bpmn:StartEvent', 'bpmn:TimerEventDefinition', 'bpmn:MessageEventDefinition'), 'Timer Start'],
    [event('bpmn:StartEvent', 'bpmn:MessageEventDefinition'), 'Message Start'],
    [event('bpmn:StartEvent', 'bpmn:ConditionalEventDefinition'), 'Conditional Start'],
    [event('bpmn:StartEvent', 'bpmn:SignalEventDefinition'), 'Signal Start'],
    [event('bpmn:StartEvent', 'bpmn:EscalationEventDefinition'), 'Start'],
    [event('bpmn:StartEvent'), 'Start'],
    [event('bpmn:EndEvent', 'bpmn:MessageEventDefinition'), 'End'],
    [event('bpmn:IntermediateCatchEvent', 'bpmn:MessageEventDefinition'), 'Message Catch'],
    [event('bpmn:IntermediateCatchEvent', 'bpmn:TimerEventDefinition'), 'Timer'],
    [event('bpmn:IntermediateCatchEvent', 'bpmn:SignalEventDefinition'), 'Signal Catch'],
    [event('bpmn:IntermediateCatchEvent', 'bpmn:ConditionalEventDefinition'), 'Intermediate'],
    [event('bpmn:IntermediateThrowEvent', 'bpmn:MessageEventDefinition'), 'Message Throw'],
    [event('bpmn:IntermediateThrowEvent', 'bpmn:TimerEventDefinition'), 'Timer'],
    [event('bpmn:IntermediateThrowEvent', 'bpmn:SignalEventDefinition'), 'Signal Throw'],
    [event('bpmn:IntermediateThrowEvent'), 'Intermediate'],
    [{ type: 'bpmn:SubProcess' }, 'Group'],
    [{ type: 'bpmn:ExclusiveGateway' }, 'Decision'],
    [{ type: 'bpmn:ParallelGateway' }, 'Parallel'],
    [{ type: 'bpmn:SequenceFlow' }, 'Connection'],
    [task('context'), 'Context'],
    [task('rule'), 'Rule'],
    [task('kpi'), 'Step'],
    [task(''), 'Step'],
    [task(), 'Step'],
    [task('constructor'), 'Step'],
    [{ type: 'bpmn:TextAnnotation' }, 'TextAnnotation'],
    [{ type: 'bpmn:DataStoreReference' }, 'DataStoreReference'],
    [{ type: 'label' }, 'label'],
    [{ type: '' }, 'Element'],
    [{}, 'Element'],
  ])('%j is "%s"', (element, name) => {
    expect(getDisplayName(element as any)).toBe(name);
  });
});
