import { describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { createTypeRegistry } from './registry';
import { createDerivedLists } from './derived-lists';
import { PREFERENCES_KEY } from './preferences';
import { builtInTypes } from './builtins';
import { MemoryStorage } from './test-support/memory-storage';
import { sampleKind } from './test-support/signer';
import { TASK_KIND_ID, START_KIND_ID, END_KIND_ID, CATEGORY_KIND_ID } from './palette-defaults';
import type { TypeDefinition } from './types';

// Accepts definitions whose signature is "ok".
const fakeVerify = async (definition: TypeDefinition) => definition.signature === 'ok';

function setUp(stored?: object, verify = fakeVerify) {
  const storage = new MemoryStorage(stored ? { [PREFERENCES_KEY]: JSON.stringify(stored) } : {});
  const logError = vi.fn<(line: string) => void>();
  const registry = createTypeRegistry({ verify, storage: () => storage, logError });
  return { storage, logError, registry, lists: createDerivedLists(registry) };
}

const kind = (id: string, name: string, extra: Partial<TypeDefinition> = {}): TypeDefinition =>
  sampleKind({ id, name, stepType: undefined, signature: 'ok', ...extra });
const ids = (definitions: Iterable<TypeDefinition>) => [...definitions].map((definition) => definition.id);

describe('typeRegistry registration', () => {
  it('enters a verified definition and refuses another with the exact text, changing nothing', async () => {
    const { registry, storage } = setUp();
    await registry.register(kind('a', 'Alpha'));
    await expect(registry.register(kind('b', 'Beta', { signature: 'forged' }))).rejects.toThrow(
      'TypeDefinition "Beta" (b) has an invalid or missing signature. Type rejected.',
    );
    await expect(registry.registerUserType(kind('c', 'Gamma', { signature: undefined }))).rejects.toThrow(
      'TypeDefinition "Gamma" (c) has an invalid or missing signature. Type rejected.',
    );
    expect(ids(registry.current().types.values())).toEqual(['a']);
    expect(storage.writes).toBe(0);
  });

  it('registerAll keeps list order when verifications finish in reverse, and logs each rejection', async () => {
    const list = [kind('a', 'A'), kind('b', 'B', { signature: 'bad' }), kind('c', 'C'), kind('d', 'D'), null];
    // Each verification waits longer the earlier it comes in the list.
    const verify = (definition: TypeDefinition) =>
      new Promise<boolean>((resolve, reject) => {
        const position = list.indexOf(definition);
        setTimeout(() => (definition === null ? reject(new Error('broken entry')) : resolve(definition.signature === 'ok')), (5 - position) * 5);
      });
    const { registry, logError } = setUp(undefined, verify);
    await registry.registerAll(list as TypeDefinition[]);
    expect(ids(registry.current().types.values())).toEqual(['a', 'c', 'd']);
    expect(logError.mock.calls.map(([line]) => line)).toEqual([
      '[TypeRegistry] TypeDefinition "B" (b) has an invalid or missing signature. Type rejected.',
      '[TypeRegistry] broken entry',
    ]);
  });

  it('replaces a definition under a known id in its place, and a disabled id stays disabled', async () => {
    const { registry, lists } = setUp({ disabledIds: ['b'] });
    await registry.registerAll([kind('a', 'A'), kind('b', 'B'), kind('c', 'C')]);
    await registry.register(kind('b', 'B2'));
    expect([...registry.current().types.values()].map((definition) => definition.name)).toEqual(['A', 'B2', 'C']);
    expect(registry.isEnabled('b')).toBe(false);
    expect(ids(get(lists.enabledTypes))).toEqual(['a', 'c']);
  });

  it('builds a new state on every change and leaves earlier states as they were', async () => {
    const { registry } = setUp();
    const before = registry.current();
    await registry.register(kind('a', 'A'));
    registry.disable('a');
    registry.setPaletteIds(['a']);
    expect(before.types.size).toBe(0);
    expect(before.disabledIds.size).toBe(0);
    expect(before.paletteIds).toEqual([]);
    expect(registry.current()).not.toBe(before);
  });
});

describe('typeRegistry preferences', () => {
  it('starts from the stored preferences and writes the whole record after each change, not after register', async () => {
    const { registry, storage } = setUp({ disabledIds: ['x'], quickBarIds: ['q'], paletteIds: ['p'] });
    expect(registry.current().disabledIds).toEqual(new Set(['x']));
    await registry.register(kind('u', 'User'));
    expect(storage.writes).toBe(0);

    const steps: [() => void, object][] = [
      [() => registry.disable('u'), { disabledIds: ['x', 'u'], quickBarIds: ['q'], paletteIds: ['p'] }],
      [() => registry.enable('x'), { disabledIds: ['u'], quickBarIds: ['q'], paletteIds: ['p'] }],
      [() => registry.setQuickBarIds(['u', 'q']), { disabledIds: ['u'], quickBarIds: ['u', 'q'], paletteIds: ['p'] }],
      [() => registry.setPaletteIds(['u', 'p']), { disabledIds: ['u'], quickBarIds: ['u', 'q'], paletteIds: ['u', 'p'] }],
      [() => registry.unregisterUserType('u'), { disabledIds: [], quickBarIds: ['q'], paletteIds: ['p'] }],
      [() => registry.unregisterUserType('never-registered'), { disabledIds: [], quickBarIds: ['q'], paletteIds: ['p'] }],
    ];
    steps.forEach(([change, expected], index) => {
      change();
      expect(storage.writes).toBe(index + 1);
      expect(storage.json(PREFERENCES_KEY)).toEqual(expected);
    });
    expect(registry.getById('u')).toBeUndefined();
  });

  it('keeps a change in memory when the write fails, and reports nothing', () => {
    const { registry, storage, logError } = setUp();
    storage.failWrites = true;
    registry.disable('a');
    expect(registry.isEnabled('a')).toBe(false);
    expect(storage.items.has(PREFERENCES_KEY)).toBe(false);
    expect(logError).not.toHaveBeenCalled();
  });
});

describe('typeRegistry lookups and lists', () => {
  // The real catalogue, with a user kind that repeats a built-in step type.
  const userContext = sampleKind({ id: 'user-context', name: 'Context', stepType: 'context', signature: 'ok' });
  async function withCatalogue(stored?: object) {
    const all = setUp(stored, async () => true);
    await all.registry.registerAll([...builtInTypes, userContext]);
    return all;
  }

  it('gives empty lists, the default palette included, for an empty registry', () => {
    const { lists } = setUp();
    expect(get(lists.enabledTypes)).toEqual([]);
    expect(get(lists.typesByCategory)).toEqual({});
    expect(get(lists.paletteTypes)).toEqual([]);
  });

  it('finds kinds by step type, by type and event, and by id, first in registry order', async () => {
    const { registry } = await withCatalogue({ disabledIds: [TASK_KIND_ID, 'a1b2c3d4-0002-0001-0001-000000000002'] });
    expect(registry.getByStepType('context')?.id).toBe('a1b2c3d4-0002-0001-0001-000000000002');
    expect(registry.getByStepType('no-such-step')).toBeUndefined();
    expect(registry.getByStepType(undefined as unknown as string)).toBeUndefined();
    expect(registry.getByBpmnTypeAndEvent('bpmn:Task')?.id).toBe(TASK_KIND_ID);
    expect(registry.getByBpmnTypeAndEvent('bpmn:StartEvent')?.name).toBe('Start');
    expect(registry.getByBpmnTypeAndEvent('bpmn:StartEvent', 'bpmn:TimerEventDefinition')?.name).toBe('Timer Start');
    expect(registry.getByBpmnTypeAndEvent('bpmn:EndEvent', 'bpmn:TimerEventDefinition')).toBeUndefined();
    expect(registry.getById('user-context')).toBe(userContext);
    expect(registry.isEnabled(TASK_KIND_ID)).toBe(false);
    expect(registry.isEnabled('not-registered')).toBe(true);
  });

  it('sorts enabled kinds by name, equal names in registry order, and groups all kinds by category', async () => {
    const { lists } = await withCatalogue({ disabledIds: ['a1b2c3d4-0003-0001-0001-000000000001'] });
    const enabled = get(lists.enabledTypes);
    expect(enabled).toHaveLength(46);
    expect(enabled.some((definition) => definition.name === 'Risk')).toBe(false);
    const decisions = enabled.filter((definition) => definition.name === 'Decision').map((definition) => definition.category);
    expect(decisions).toEqual(['workflow', 'business']);
    const contexts = enabled.filter((definition) => definition.name === 'Context').map((definition) => definition.id);
    expect(contexts).toEqual(['a1b2c3d4-0002-0001-0001-000000000002', 'user-context']);
    const names = enabled.map((definition) => definition.name);
    expect(names).toEqual([...names].sort((a, b) => a.localeCompare(b)));

    const groups = get(lists.typesByCategory);
    expect(Object.keys(groups).sort()).toEqual(['ai', 'business', 'my', 'product', 'software', 'workflow']);
    expect(groups.business.map((definition) => definition.name)).toContain('Risk');
    expect(groups.ai.map((definition) => definition.name)).toEqual(['Context', 'Prompt', 'Rule', 'Skill', 'Tool']);
  });

  it.each<[string, object, string[]]>([
    ['the default palette while none is chosen', {}, [START_KIND_ID, END_KIND_ID, TASK_KIND_ID, CATEGORY_KIND_ID]],
    ['the chosen kinds in their order', { paletteIds: ['user-context', START_KIND_ID] }, ['user-context', START_KIND_ID]],
    ['no defaults when the chosen ids are unknown', { paletteIds: ['gone'] }, []],
    ['disabled kinds left out', { paletteIds: [TASK_KIND_ID, 'user-context'], disabledIds: [TASK_KIND_ID] }, ['user-context']],
    ['disabled defaults left out', { disabledIds: [END_KIND_ID] }, [START_KIND_ID, TASK_KIND_ID, CATEGORY_KIND_ID]],
  ])('palette: %s', async (_name, stored, expected) => {
    const { lists } = await withCatalogue(stored);
    expect(ids(get(lists.paletteTypes))).toEqual(expected);
  });

  it('tells subscribers of every change', async () => {
    const { registry, lists } = setUp();
    const seen: number[] = [];
    const stop = lists.enabledTypes.subscribe((list) => seen.push(list.length));
    await registry.register(kind('a', 'A'));
    registry.disable('a');
    stop();
    expect(seen).toEqual([0, 1, 0]);
  });
});
