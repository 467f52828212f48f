import { get } from 'svelte/store';
import { afterEach, describe, expect, it, vi } from 'vitest';
import EventBus from 'diagram-js/lib/core/EventBus';
import { GROUP_KIND_ID } from '../../kinds';
import { builtInRegistry, kindNamed, userKind } from '../palette-bar/test-support/registry';
import { categoryOffers, groupKind } from './quick-bar-kinds';
import { startCreate } from './start-create';
import { GUIDE_URL, promptTemplates, startsGroup } from './prompt-templates';
import { copyDiagramXml } from './copy-diagram';

const offerSummary = (offers: ReturnType<typeof categoryOffers>) => offers.map((offer) => offer.category.label);

describe('quick bar kinds', () => {
  it('offers Group and the four content categories for the built-in kinds; My Types once the user has one', async () => {
    const { registry, enabledTypes } = await builtInRegistry();
    expect(groupKind(registry.current())?.name).toBe('Group');
    const offers = categoryOffers(get(enabledTypes));
    expect(offerSummary(offers)).toEqual(['AI', 'Business', 'Software', 'Product']);
    expect(offers[0].kinds.map((kind) => kind.name)).toEqual(['Context', 'Prompt', 'Rule', 'Skill', 'Tool']);
    expect(offers.flatMap((offer) => offer.kinds).some((kind) => kind.id === GROUP_KIND_ID)).toBe(false);

    const mine = userKind({ name: 'Review' });
    await registry.registerUserType(mine);
    expect(offerSummary(categoryOffers(get(enabledTypes)))).toEqual(['My Types', 'AI', 'Business', 'Software', 'Product']);
    registry.disable(mine.id);
    expect(offerSummary(categoryOffers(get(enabledTypes)))[0]).toBe('AI');
  });

  it('drops a category whose kinds are all disabled, but keeps a disabled Group', async () => {
    const { registry, enabledTypes } = await builtInRegistry();
    for (const kind of registry.current().types.values()) if (kind.category === 'ai') registry.disable(kind.id);
    registry.disable(GROUP_KIND_ID);
    expect(offerSummary(categoryOffers(get(enabledTypes)))).toEqual(['Business', 'Software', 'Product']);
    expect(groupKind(registry.current())?.name).toBe('Group');
  });
});

// A factory and create service that record, around a real auto-scroll's options.
function creationEditor(withAutoScroll = true) {
  const eventBus = new EventBus();
  const autoScroll = { _opts: { scrollThresholdOut: [5, 7, 9, 11] }, setOptions: vi.fn((options: object) => Object.assign(autoScroll._opts, options)) };
  const shapes: any[] = [];
  const services: Record<string, unknown> = {
    eventBus,
    create: { start: vi.fn() },
    elementFactory: {
      createShape: vi.fn((attrs: Record<string, unknown>) => {
        const shape = { attrs, businessObject: {} as Record<string, unknown> };
        shapes.push(shape);
        return shape;
      }),
    },
    ...(withAutoScroll ? { autoScroll } : {}),
  };
  return { editor: { getService: <T>(name: string) => services[name] as T }, services, autoScroll, eventBus, shapes };
}

describe('startCreate', () => {
  it('writes the step type on a content task, not on other kinds, and adds no event definition', () => {
    const { editor, services, shapes } = creationEditor();
    const press = new Event('mousedown');
    startCreate(editor, kindNamed('Context'), press);
    startCreate(editor, userKind({ name: 'Kickoff', bpmnType: 'bpmn:StartEvent', stepType: 'kickoff' }), press);
    startCreate(editor, { ...kindNamed('Timer Start') }, press);
    startCreate(editor, kindNamed('Group'), press);
    expect(shapes.map((shape) => [shape.attrs, shape.businessObject.stepType])).toEqual([
      [{ type: 'bpmn:Task' }, 'context'],
      [{ type: 'bpmn:StartEvent' }, undefined],
      [{ type: 'bpmn:StartEvent' }, undefined],
      [{ type: 'bpmn:SubProcess', isExpanded: true }, undefined],
    ]);
    expect((services.create as any).start).toHaveBeenCalledTimes(4);
  });

  it('holds the top edge from scrolling during the drag and sets it to 0 after the first cleanup only', () => {
    const { editor, autoScroll, eventBus } = creationEditor();
    startCreate(editor, kindNamed('Context'), new Event('mousedown'));
    expect(autoScroll._opts.scrollThresholdOut).toEqual([5, 46, 9, 11]);
    eventBus.fire('drag.cleanup');
    expect(autoScroll._opts.scrollThresholdOut).toEqual([5, 0, 9, 11]);
    autoScroll._opts.scrollThresholdOut = [1, 2, 3, 4];
    eventBus.fire('drag.cleanup');
    expect(autoScroll._opts.scrollThresholdOut).toEqual([1, 2, 3, 4]);
  });

  it('does nothing without an editor or its services, and creates without auto-scroll', () => {
    expect(() => startCreate(undefined, kindNamed('Context'), new Event('mousedown'))).not.toThrow();
    const { editor, services } = creationEditor(false);
    startCreate(editor, kindNamed('Context'), new Event('mousedown'));
    expect((services.create as any).start).toHaveBeenCalledTimes(1);
    const partial = { getService: <T>(name: string) => (name === 'create' ? (services.create as T) : undefined) };
    startCreate(partial, kindNamed('Context'), new Event('mousedown'));
    expect((services.create as any).start).toHaveBeenCalledTimes(1);
  });
});

describe('prompt templates', () => {
  it('are the seven cards, each "Using", the guide URL and its instruction, without a full stop', () => {
    expect(GUIDE_URL).toMatch(/^https:\/\/[^/]+\/llms\.txt$/);
    expect(promptTemplates.map((template) => [template.group, template.label])).toEqual([
      ['Diagram', 'Diagram a document'],
      ['Diagram', 'Diagram a PDF'],
      ['Diagram', 'Diagram this codebase'],
      ['Refine', 'Update existing .kiv'],
      ['Refine', 'Execute workflow'],
      ['Refine', 'Explain this workflow'],
      ['Refine', 'Improve this workflow'],
    ]);
    expect(promptTemplates[4].text).toBe(`Using ${GUIDE_URL}, execute the attached .kiv workflow`);
    for (const { text } of promptTemplates) {
      expect(text.startsWith(`Using ${GUIDE_URL}, `)).toBe(true);
      expect(text.endsWith('.')).toBe(false);
    }
    expect(promptTemplates.map((_, index) => startsGroup(promptTemplates, index))).toEqual([true, false, false, true, false, false, false]);
  });
});

describe('copyDiagramXml', () => {
  afterEach(() => vi.restoreAllMocks());

  it('applies pending edits, then puts the exported XML on the clipboard', async () => {
    const order: string[] = [];
    const copied: string[] = [];
    const editor = {
      getXml: async () => {
        order.push('export');
        return '<definitions/>';
      },
    };
    const ok = await copyDiagramXml({
      editor,
      applyPendingEdits: () => order.push('pending'),
      clipboard: async (text) => void copied.push(text),
    });
    expect([ok, order, copied]).toEqual([true, ['pending', 'export'], ['<definitions/>']]);
  });

  it.each([
    ['no editor', undefined, async () => {}],
    ['no modeler yet', { getXml: async () => null }, async () => {}],
    ['a failed export', { getXml: async () => Promise.reject(new Error('writer')) }, async () => {}],
    ['a failed write', { getXml: async () => '<x/>' }, async () => Promise.reject(new Error('denied'))],
  ])('answers false after %s', async (_case, editor, clipboard) => {
    expect(await copyDiagramXml({ editor, applyPendingEdits: () => {}, clipboard })).toBe(false);
  });
});
