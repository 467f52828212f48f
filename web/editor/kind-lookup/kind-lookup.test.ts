import { describe, expect, it } from 'vitest';
import { createTypeRegistry } from '../../kinds/registry';
import { MemoryStorage } from '../../kinds/test-support/memory-storage';
import { kind, TEST_KINDS } from '../test-support/kinds';
import { kindLookupOver, registeredKinds, taskKind } from '.';

const name = (found: { name: string } | undefined) => found?.name;

describe('kind lookup', () => {
  const lookup = kindLookupOver(TEST_KINDS);

  it.each<[string, string | undefined, string | undefined]>([
    ['the first kind of a step type that two kinds carry', 'context', 'Context'],
    ['a step type of one kind', 'rule', 'Rule'],
    ['no kind for a step type nobody carries', 'gone', undefined],
    ['no kind for the empty step type', '', undefined],
  ])('by step type: %s', (_case, stepType, found) => {
    expect(name(lookup.getByStepType(stepType as string))).toBe(found);
  });

  it.each<[string, string, string | undefined, string | undefined]>([
    ['a task without an event definition: the first such task kind', 'bpmn:Task', undefined, 'Task'],
    ['a task with an event definition', 'bpmn:Task', 'bpmn:TimerEventDefinition', 'Timer Task'],
    ['an event definition no kind of that type has', 'bpmn:StartEvent', 'bpmn:TimerEventDefinition', undefined],
    ['a type no kind has', 'bpmn:UserTask', undefined, undefined],
  ])('by type and event: %s', (_case, bpmnType, event, found) => {
    expect(name(lookup.getByBpmnTypeAndEvent(bpmnType, event))).toBe(found);
  });

  it('gives a task whose step type no kind carries the plain task kind', () => {
    expect(name(taskKind(lookup, 'gone'))).toBe('Task');
    expect(name(taskKind(lookup, 'tool'))).toBe('Tool');
  });
});

describe('registered kinds', () => {
  const signed = (partial: Parameters<typeof kind>[0]) => kind({ signature: 'ok', ...partial });

  it('answer the kinds as they are at each call, with one lookup for each set of kinds', async () => {
    const registry = createTypeRegistry({
      verify: async (definition) => definition.signature === 'ok',
      storage: () => new MemoryStorage({}),
      logError: () => undefined,
    });
    const kinds = registeredKinds(registry);
    let changes = 0;
    kinds.watch!(() => {
      changes++;
      // Told after the change: the lookup already answers the new kinds.
      expect(kinds().getByStepType('other')?.name).toBe(changes === 3 ? 'Other' : undefined);
    });
    expect(taskKind(kinds(), 'context')).toBeUndefined();

    await registry.registerAll([signed({ name: 'Task' }), signed({ name: 'Context', stepType: 'context' })]);
    const first = kinds();
    expect(name(taskKind(first, 'context'))).toBe('Context');
    registry.disable('test-Context');
    expect(kinds()).toBe(first);

    await registry.registerUserType(signed({ name: 'Mine', id: 'mine', stepType: 'context' }));
    await registry.registerUserType(signed({ name: 'Other', id: 'other', stepType: 'other' }));
    expect(name(taskKind(kinds(), 'context'))).toBe('Context');
    expect(name(taskKind(kinds(), 'other'))).toBe('Other');
    registry.unregisterUserType('other');
    expect(name(taskKind(kinds(), 'other'))).toBe('Task');
    // Once per change of the kinds (the built-in ones come in one), never for a switch-off.
    expect(changes).toBe(4);
  });
});
