import { describe, expect, it, vi } from 'vitest';
import { createTypeRegistry } from '../../kinds/registry';
import { SigningError } from '../../kinds/signing-client';
import { MemoryStorage } from '../../kinds/test-support/memory-storage';
import { sampleKind } from '../../kinds/test-support/signer';
import type { FormField, TypeDefinition } from '../../kinds/types';
import { createUserTypeStore } from '../../kinds/user-types';
import {
  definitionOf,
  derivedStepType,
  draftProblem,
  initialDraft,
  movedField,
  newField,
  saveKind,
  type KindDraft,
  type KindSaving,
} from '.';

const draftWith = (changes: Partial<KindDraft>): KindDraft => ({ ...initialDraft(null), name: 'Review', ...changes });
const fields = (count: number): FormField[] => Array.from({ length: count }, (_, i) => ({ key: `k${i}`, label: `K${i}`, type: 'text' }));

describe('kind draft', () => {
  it('starts empty for a new kind and as a deep copy of an edited one', () => {
    expect(initialDraft(null)).toEqual({
      name: '', description: '', icon: '?', fill: '#F3F4F6', stroke: '#6B7280', bpmnType: 'bpmn:Task', stepTypeInput: '', fields: [],
    });
    const existing = sampleKind({ stepType: undefined });
    const draft = initialDraft(existing);
    expect([draft.name, draft.stepTypeInput, draft.fill]).toEqual(['Review', '', '#F3F4F6']);
    draft.fields[0].label = 'Changed';
    expect(existing.form[0].label).toBe('Reviewer');
  });

  it.each([
    ['', 'My Custom Type', 'my-custom-type'],
    ['', '  Ops: Review & Sign-off!  ', 'ops-review-sign-off'],
    ['', '???', ''],
    ['', 'Über Flow', 'ber-flow'],
    ['  typed  ', 'Ignored', 'typed'],
  ])('step type from input %j and name %j is %j', (input, name, stepType) => {
    expect(derivedStepType(input, name)).toBe(stepType);
  });

  it.each([
    [{ name: '   ' }, 'Name is required.'],
    [{ name: 'x'.repeat(81) }, 'Name must be 80 characters or fewer.'],
    [{ stepTypeInput: '   ' }, 'Step type must be lowercase letters, numbers, and hyphens only.'],
    [{ stepTypeInput: 'Review' }, 'Step type must be lowercase letters, numbers, and hyphens only.'],
    [{ stepTypeInput: 'a'.repeat(51) }, 'Step type must be 50 characters or fewer.'],
    [{ fields: fields(21) }, 'A type can have at most 20 form fields.'],
    [{ fields: [...fields(1), { key: ' ', label: 'L', type: 'text' }] }, 'Field 2 key is required.'],
    [{ fields: [{ key: 'a-b', label: 'L', type: 'text' }] }, 'Field 1 key must be alphanumeric/underscore.'],
    [{ fields: [{ key: 'ok', label: ' ', type: 'text' }] }, 'Field 1 label is required.'],
  ] as [Partial<KindDraft>, string][])('%j: %s', (changes, message) => {
    expect(draftProblem(draftWith(changes))).toBe(message);
  });

  it('refuses keys that would name the element\'s structure or are no XML name', () => {
    expect(draftProblem(draftWith({ fields: [{ key: 'id', label: 'Id', type: 'text' }] }))).toMatch(/^Field 1 key cannot be used: .*structure/);
    expect(draftProblem(draftWith({ fields: [{ key: '1st', label: 'First', type: 'text' }] }))).toMatch(/^Field 1 key cannot be used:/);
    expect(draftProblem(draftWith({ bpmnType: 'bpmn:StartEvent', fields: [{ key: 'eventDefinitions', label: 'E', type: 'text' }] }))).toMatch(
      /cannot be used/,
    );
    expect(draftProblem(draftWith({ fields: fields(20) }))).toBeNull();
  });

  it('moves a field one place, and not past either end', () => {
    const list = fields(3);
    expect(movedField(list, 0, 1).map((field) => field.key)).toEqual(['k1', 'k0', 'k2']);
    expect(movedField(list, 2, -1).map((field) => field.key)).toEqual(['k0', 'k2', 'k1']);
    expect(movedField(list, 0, -1)).toEqual(list);
    expect(movedField(list, 2, 1)).toEqual(list);
    expect(newField()).toEqual({ key: '', label: '', type: 'text' });
  });

  it('builds a new definition with trimmed texts and no step type when none derives', () => {
    const definition = definitionOf(draftWith({ name: ' ??? ', description: ' d ', icon: '  ', fields: [{ key: 'k ', label: ' L', type: 'text' }] }), null, () => 'new-id');
    expect(definition).toEqual({
      id: 'new-id', version: '1.0.0', name: '???', description: 'd', category: 'my', icon: '?',
      colors: { fill: '#F3F4F6', stroke: '#6B7280' }, bpmnType: 'bpmn:Task', form: [{ key: 'k ', label: ' L', type: 'text' }], license: 'free',
    });
    expect(Object.keys(definitionOf(draftWith({}), null, () => 'x'))).toEqual([
      'id', 'version', 'name', 'description', 'category', 'icon', 'colors', 'bpmnType', 'stepType', 'form', 'license',
    ]);
  });

  it('keeps an edited kind\'s id, raises its patch number and carries other field members over', () => {
    const existing = sampleKind({ version: '1.0.9', form: [{ key: 'size', label: 'Size', type: 'select', options: [{ value: 's', label: 'S' }], hint: 'h' }] });
    const definition = definitionOf(initialDraft(existing), existing, () => 'unused');
    expect([definition.id, definition.version, definition.stepType]).toEqual([existing.id, '1.0.10', 'review']);
    expect(definition.form).toEqual(existing.form);
  });
});

describe('saving a kind', () => {
  function setUp(options: { verify?: (definition: TypeDefinition) => boolean; sign?: () => Promise<string> } = {}) {
    const storage = new MemoryStorage();
    const verify = options.verify ?? ((definition: TypeDefinition) => definition.signature === 'good');
    const registry = createTypeRegistry({ verify: async (definition) => verify(definition), storage: () => storage, logError: () => {} });
    const users = createUserTypeStore({ storage: () => storage, logError: () => {}, logWarning: () => {} });
    let ids = 0;
    const sign = vi.fn<KindSaving['sign']>(options.sign ?? (async () => 'good'));
    const saving: KindSaving = {
      sign,
      verify: async (definition) => verify(definition),
      addUserType: users.addUserType,
      updateUserType: users.updateUserType,
      unregisterUserType: registry.unregisterUserType,
      registerUserType: registry.registerUserType,
      newId: () => `id-${++ids}`,
    };
    return { registry, users, saving, sign };
  }

  it('signs, stores and registers a new kind; an edit moves it to the end, switched on and off the palette', async () => {
    const { registry, users, saving, sign } = setUp();
    await registry.register({ ...sampleKind({ id: 'other' }), signature: 'good' });
    const created = await saveKind(draftWith({}), null, saving);
    expect(created).toMatchObject({ ok: true, definition: { id: 'id-1', version: '1.0.0', signature: 'good' } });
    expect(sign.mock.calls[0][0]).not.toHaveProperty('signature');
    await registry.register({ ...sampleKind({ id: 'later' }), signature: 'good' });
    registry.disable('id-1');
    registry.setPaletteIds(['id-1', 'other']);

    const existing = registry.getById('id-1')!;
    const edited = await saveKind({ ...initialDraft(existing), name: 'Review 2' }, existing, saving);
    expect(edited).toMatchObject({ ok: true, definition: { id: 'id-1', version: '1.0.1', name: 'Review 2' } });
    const state = registry.current();
    expect([...state.types.keys()]).toEqual(['other', 'later', 'id-1']);
    expect([state.disabledIds.has('id-1'), state.paletteIds]).toEqual([false, ['other']]);
    expect(users.loadUserTypes().map((kind) => [kind.id, kind.version])).toEqual([['id-1', '1.0.1']]);
  });

  it('stops at the first problem of the draft without signing', async () => {
    const { saving, sign } = setUp();
    expect(await saveKind(draftWith({ name: '' }), null, saving)).toEqual({ ok: false, message: 'Name is required.', details: [] });
    expect(sign).not.toHaveBeenCalled();
  });

  it('shows a signing refusal with its details and stores nothing', async () => {
    const refusal = new SigningError('Refused', { status: 422, details: ['name is taken'] });
    const { users, saving } = setUp({ sign: () => Promise.reject(refusal) });
    expect(await saveKind(draftWith({}), null, saving)).toEqual({ ok: false, message: 'Refused', details: ['name is taken'] });
    expect(users.loadUserTypes()).toEqual([]);
  });

  it.each([
    [new Error('Storage broke'), 'Storage broke'],
    [new Error(''), 'An unexpected error occurred.'],
    ['not an error', 'An unexpected error occurred.'],
  ])('another failure (%j) shows %j', async (thrown, message) => {
    const { saving } = setUp({ sign: () => Promise.reject(thrown) });
    expect(await saveKind(draftWith({}), null, saving)).toEqual({ ok: false, message, details: [] });
  });

  it('a signature that does not verify leaves the stored and registered kind as it was', async () => {
    let accept = true;
    const { registry, users, saving } = setUp({ verify: () => accept });
    await saveKind(draftWith({}), null, saving);
    const existing = registry.getById('id-1')!;
    accept = false;
    const outcome = await saveKind({ ...initialDraft(existing), name: 'Broken' }, existing, saving);
    expect(outcome).toEqual({
      ok: false,
      message: 'TypeDefinition "Broken" (id-1) has an invalid or missing signature. Type rejected.',
      details: [],
    });
    expect(registry.getById('id-1')?.name).toBe('Review');
    expect(users.loadUserTypes().map((kind) => kind.name)).toEqual(['Review']);
  });
});
