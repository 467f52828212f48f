import { describe, expect, it } from 'vitest';
import { builtInTypes } from './builtins';
import { verifyTypeSignature } from './signature';
import { modelOptions } from './models';
import { defaultPaletteIds, GROUP_KIND_ID } from './palette-defaults';

const workflow = builtInTypes.filter((kind) => kind.category === 'workflow');
const content = builtInTypes.filter((kind) => kind.category !== 'workflow');
const fields = builtInTypes.flatMap((kind) => kind.form.map((field) => ({ kind, field })));
// textarea notes without a placeholder, by kind number in the catalogue
const NOTES_WITHOUT_PLACEHOLDER = new Set([
  2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 19, 21, 22, 25, 29, 30, 32, 34, 35, 36, 37, 41, 42, 43, 44, 45, 46,
]);

describe('the built-in catalogue', () => {
  it('holds 46 kinds with unique ids: 19 workflow kinds, then 27 content kinds', () => {
    expect(builtInTypes).toHaveLength(46);
    expect(new Set(builtInTypes.map((kind) => kind.id)).size).toBe(46);
    expect(builtInTypes.every((kind) => kind.id.startsWith('a1b2c3d4-'))).toBe(true);
    expect(builtInTypes.slice(0, 19).every((kind) => kind.category === 'workflow')).toBe(true);
    const counts: Record<string, number> = {};
    for (const kind of content) counts[kind.category] = (counts[kind.category] ?? 0) + 1;
    expect(counts).toEqual({
      ai: 5,
      software: 9,
      business: 7,
      product: 6,
    });
  });

  it('verifies every built-in kind with the page key', async () => {
    const results = await Promise.all(builtInTypes.map((kind) => verifyTypeSignature(kind)));
    expect(builtInTypes.filter((_, i) => !results[i]).map((kind) => kind.name)).toEqual([]);
  });

  it('keeps the lookup keys unique: step types of content kinds, type and event pairs of workflow kinds', () => {
    expect(workflow.every((kind) => kind.stepType === undefined)).toBe(true);
    const stepTypes = content.map((kind) => kind.stepType);
    expect(stepTypes.every((stepType) => /^[a-z0-9-]+$/.test(stepType ?? ''))).toBe(true);
    expect(new Set(stepTypes).size).toBe(27);
    expect(content.every((kind) => kind.bpmnType === 'bpmn:Task' && kind.eventDefinitionType === undefined)).toBe(true);
    const pairs = workflow.map((kind) => `${kind.bpmnType} ${kind.eventDefinitionType ?? ''}`);
    expect(new Set(pairs).size).toBe(19);
  });

  it('has well-formed members: versions, licence, colours, icons, isExpanded only on Group', () => {
    for (const kind of builtInTypes) {
      expect(kind.version, kind.name).toMatch(/^1\.[01]\.0$/);
      expect(kind.license).toBe('free');
      expect(kind.colors.fill, kind.name).toMatch(/^#[0-9a-fA-F]{6}$|^transparent$/);
      expect(kind.colors.stroke, kind.name).toMatch(/^#[0-9a-fA-F]{6}$/);
      expect(kind.icon.length, kind.name).toBeGreaterThanOrEqual(1);
      expect(kind.icon.length, kind.name).toBeLessThanOrEqual(2);
      expect(kind.icon).not.toContain('\ufe0f');
      expect(kind.description.length, kind.name).toBeGreaterThan(0);
    }
    expect(builtInTypes.filter((kind) => 'isExpanded' in kind).map((kind) => [kind.id, kind.isExpanded])).toEqual([
      [GROUP_KIND_ID, true],
    ]);
    const numbersWhere = (test: (kind: (typeof builtInTypes)[number]) => boolean) =>
      builtInTypes.flatMap((kind, index) => (test(kind) ? [index + 1] : []));
    expect(numbersWhere((kind) => kind.version === '1.1.0')).toEqual([20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 38]);
    expect(numbersWhere((kind) => /[A-F]/.test(kind.colors.fill + kind.colors.stroke))).toEqual([20, 22, 23, 24, 25, 26, 27, 28, 29, 30]);
    const names = new Map(builtInTypes.map((kind) => [kind.id, kind.name]));
    expect(defaultPaletteIds.map((id) => names.get(id))).toEqual(['Start', 'End', 'Task', 'Category']);
    expect(builtInTypes.filter((kind) => kind.name === 'Decision').map((kind) => kind.category)).toEqual(['workflow', 'business']);
  });

  it('gives the fields their types, options, hints and placeholders', () => {
    expect(fields).toHaveLength(208);
    const typeCounts: Record<string, number> = {};
    for (const { field } of fields) typeCounts[field.type] = (typeCounts[field.type] ?? 0) + 1;
    expect(typeCounts).toEqual({
      text: 79,
      textarea: 80,
      select: 37,
      code: 6,
      number: 2,
      'key-value': 2,
      range: 1,
      'model-selector': 1,
    });
    const selects = fields.filter(({ field }) => field.type === 'select');
    expect(selects.every(({ field }) => (field.options?.length ?? 0) > 0)).toBe(true);
    expect(selects.reduce((sum, { field }) => sum + field.options!.length, 0)).toBe(174);
    expect(fields.filter(({ field }) => field.options && field.type !== 'select')).toEqual([]);
    expect(fields.filter(({ field }) => field.hint).map(({ kind, field }) => `${kind.name}.${field.key}`)).toEqual([
      'Prompt.temperature',
      'Persona.role',
      'Story.persona',
      'API Endpoint.service',
      'Journey.persona',
    ]);
    for (const { kind, field } of fields) {
      const number = builtInTypes.indexOf(kind) + 1;
      const exempt = field.key === 'notes' && NOTES_WITHOUT_PLACEHOLDER.has(number);
      const needsPlaceholder = ['text', 'code', 'number'].includes(field.type) || (field.type === 'textarea' && !exempt);
      expect(typeof field.placeholder === 'string' && field.placeholder !== '', `${number} ${kind.name}.${field.key}`).toBe(
        needsPlaceholder,
      );
    }
  });

  it('offers ten models, GPT-4o first and Mistral Large last', () => {
    expect(modelOptions).toHaveLength(10);
    expect(new Set(modelOptions.map((model) => model.value)).size).toBe(10);
    expect([modelOptions[0], modelOptions[9]]).toEqual([
      { value: 'gpt-4o', label: 'GPT-4o' },
      { value: 'mistral-large', label: 'Mistral Large' },
    ]);
  });
});
