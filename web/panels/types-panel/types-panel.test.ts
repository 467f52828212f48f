import { beforeAll, describe, expect, it, vi } from 'vitest';
import type { TypeRegistry } from '../../kinds/registry';
import { typesByCategoryOf } from '../../kinds/derived-lists';
import { kind } from '../../editor/test-support/kinds';
import { catalogueRegistry } from '../fields/test-support/registry';
import {
  deleteQuestion,
  deleteUserKind,
  emptyListMessage,
  fieldCountText,
  orderedCategories,
  startPlacingKind,
  toggleCategory,
  toggleKind,
  typeSections,
  usesOfKind,
} from '.';

let registry: TypeRegistry;
beforeAll(async () => {
  registry = await catalogueRegistry([kind({ id: 'mine', name: 'Audit', category: 'my', stepType: 'audit', description: 'Checks timers' })]);
});

const sections = (search: string) => typeSections(typesByCategoryOf(registry.current()), search, registry.current().disabledIds);

describe('type sections', () => {
  it('orders the six categories, then others alphabetically, labelled in capitals', () => {
    expect(orderedCategories(['workflow', 'zeta', 'ai', 'alpha', 'my'])).toEqual(['my', 'ai', 'workflow', 'alpha', 'zeta']);
    const odd = typeSections({ lab: [kind({ name: 'X', category: 'lab' })] }, '', new Set());
    expect(odd.map((section) => section.label)).toEqual(['LAB']);
    expect(sections('').map((section) => [section.category, section.label])).toEqual([
      ['my', 'My Types'], ['ai', 'AI'], ['business', 'Business'], ['product', 'Product'], ['software', 'Software'], ['workflow', 'Workflow'],
    ]);
  });

  it('searches names and descriptions, trimmed and case-blind; empty categories disappear', () => {
    expect(sections(' TIMER ').map((section) => [section.category, section.shown.map((shown) => shown.name)])).toEqual([
      ['my', ['Audit']],
      ['workflow', ['Timer', 'Timer Start']],
    ]);
    expect(sections('no such thing')).toEqual([]);
    expect(emptyListMessage(' Nope ')).toBe('No types match " Nope ".');
    expect(emptyListMessage('  ')).toBe('No types loaded.');
  });

  it('a category switch turns all off while any is on, all on otherwise, hidden kinds included', () => {
    const ai = () => sections('').find((section) => section.category === 'ai')!;
    const prompt = ai().all.find((entry) => entry.name === 'Prompt')!;
    registry.disable(prompt.id);
    const searched = sections('context').find((section) => section.category === 'ai')!;
    expect(searched.enabled).toBe(true);
    toggleCategory(searched, registry);
    expect(ai().all.every((entry) => registry.current().disabledIds.has(entry.id))).toBe(true);
    expect(ai().enabled).toBe(false);
    toggleCategory(ai(), registry);
    expect(ai().all.some((entry) => registry.current().disabledIds.has(entry.id))).toBe(false);
  });

  it('a kind switch flips that kind', () => {
    const audit = registry.getById('mine')!;
    toggleKind(audit, registry.current().disabledIds, registry);
    expect(registry.isEnabled('mine')).toBe(false);
    toggleKind(audit, registry.current().disabledIds, registry);
    expect(registry.isEnabled('mine')).toBe(true);
  });

  it('counts fields in the singular for one', () => {
    expect([0, 1, 2].map((count) => fieldCountText(kind({ name: 'X', form: Array(count).fill({ key: 'k', label: 'K', type: 'text' }) })))).toEqual([
      '0 fields', '1 field', '2 fields',
    ]);
  });
});

describe('deleting a kind', () => {
  const audit = kind({ id: 'mine', name: 'Audit', category: 'my', stepType: 'audit' });
  const editorWith = (stepTypes: (string | undefined)[]) => {
    const elements = stepTypes.map((stepType) => ({ businessObject: { stepType } }));
    // The label of the first element shares its business object.
    elements.push({ labelTarget: elements[0], businessObject: elements[0]?.businessObject } as never);
    return { getService: () => ({ filter: (accept: (element: unknown) => boolean) => elements.filter(accept) }) } as never;
  };

  it.each([
    [3, 'Delete "Audit"? This cannot be undone.\n\n3 elements in the current diagram use this type and will revert to plain task rendering.'],
    [1, 'Delete "Audit"? This cannot be undone.\n\n1 element in the current diagram use this type and will revert to plain task rendering.'],
    [0, 'Delete "Audit"? This cannot be undone.'],
  ])('asks about %i uses', (uses, question) => {
    expect(deleteQuestion('Audit', uses)).toBe(question);
  });

  it('counts the elements with the step type, and none without an editor, a step type or a working registry', () => {
    expect(usesOfKind(audit, editorWith(['audit', 'audit', 'other', undefined, 'audit']))).toBe(3);
    expect(usesOfKind(audit, null)).toBe(0);
    expect(usesOfKind({ ...audit, stepType: undefined }, editorWith([undefined]))).toBe(0);
    expect(usesOfKind(audit, { getService: () => { throw new Error('gone'); } })).toBe(0);
  });

  it('removes the kind only when the user affirms', async () => {
    const removeUserType = vi.fn();
    const unregisterUserType = vi.fn();
    const questions: string[] = [];
    const deletion = (answer: boolean) => ({
      ask: async (question: string) => (questions.push(question), answer),
      removeUserType,
      unregisterUserType,
    });
    expect(await deleteUserKind(audit, editorWith(['audit']), deletion(false))).toBe(false);
    expect(removeUserType).not.toHaveBeenCalled();
    expect(await deleteUserKind(audit, editorWith(['audit']), deletion(true))).toBe(true);
    expect([removeUserType.mock.calls, unregisterUserType.mock.calls]).toEqual([[['mine']], [['mine']]]);
    expect(questions[0]).toContain('1 element in');
  });
});

describe('dragging a kind onto the canvas', () => {
  function editor() {
    const created: Record<string, unknown>[] = [];
    const started: unknown[] = [];
    const services: Record<string, unknown> = {
      elementFactory: { createShape: (attrs: Record<string, unknown>) => (created.push(attrs), { businessObject: {} as Record<string, unknown> }) },
      create: { start: (_event: Event, shape: unknown) => started.push(shape) },
    };
    return { created, started, handle: { getService: <T>(name: string) => services[name] as T } };
  }
  const pressEvent = () => ({ preventDefault: vi.fn() }) as unknown as MouseEvent;

  it.each([
    ['Timer Start', { type: 'bpmn:StartEvent', eventDefinitionType: 'bpmn:TimerEventDefinition' }, undefined],
    ['Group', { type: 'bpmn:SubProcess', isExpanded: true }, undefined],
    ['Context', { type: 'bpmn:Task' }, 'context'],
  ])('%s', (name, attrs, stepType) => {
    const { created, started, handle } = editor();
    const chosen = [...registry.current().types.values()].find((entry) => entry.name === name)!;
    const event = pressEvent();
    startPlacingKind(chosen, event, handle, true);
    expect(created).toEqual([attrs]);
    expect((started[0] as { businessObject: { stepType?: string } }).businessObject.stepType).toBe(stepType);
    expect(event.preventDefault).toHaveBeenCalled();
  });

  it('a disabled kind, or no editor, starts nothing', () => {
    const { created, handle } = editor();
    const event = pressEvent();
    startPlacingKind(registry.getById('mine')!, event, handle, false);
    startPlacingKind(registry.getById('mine')!, event, null, true);
    expect(created).toEqual([]);
    expect(event.preventDefault).not.toHaveBeenCalled();
  });
});
