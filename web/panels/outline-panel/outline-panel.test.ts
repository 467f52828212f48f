import { describe, expect, it, vi } from 'vitest';
import { createModdle } from '../../editor/test-support/moddle';
import { builtInRegistry } from '../palette-bar/test-support/registry';
import { buildOutline, outlineIcon, revealElement, toggledFolders, visibleRows, type OutlineElement } from './outline-tree';

const moddle = createModdle();

// A diagram element as the toolkit registers it, over a real business object.
function element(id: string, type: string, attrs: Record<string, unknown> = {}, parent?: OutlineElement | null, definition?: string) {
  const businessObject = type === 'label' ? undefined : moddle.create(type === 'label' ? 'bpmn:Task' : type, { id, ...attrs });
  if (definition) businessObject!.eventDefinitions = [moddle.create(definition)];
  return { id, type, parent, businessObject } as OutlineElement;
}

function sourceOver(elements: OutlineElement[], root: OutlineElement) {
  const services: Record<string, unknown> = {
    elementRegistry: { getAll: () => elements },
    canvas: { getRootElements: () => [root], getRootElement: () => root, scrollToElement: vi.fn() },
    selection: { select: vi.fn() },
  };
  return { getService: <T>(name: string) => services[name] as T, services };
}

describe('outline tree', () => {
  it('lists sub-processes first as folders, then the rest by name, leaving flows and labels out', async () => {
    const { registry } = await builtInRegistry();
    const root = element('Process_1', 'bpmn:Process');
    const review = element('Review', 'bpmn:SubProcess', { name: ' Review ' }, root);
    const elements = [
      root,
      element('T1', 'bpmn:Task', { name: 'Write' }, root),
      review,
      element('T2', 'bpmn:Task', { name: 'Check' }, review),
      element('T3', 'bpmn:Task', { stepType: 'context' }, review),
      element('F1', 'bpmn:SequenceFlow', {}, root),
      element('T1_label', 'label', {}, root),
      element('A1', 'bpmn:Association', {}, root),
      element('S1', 'bpmn:StartEvent', { name: '  ' }, root, 'bpmn:TimerEventDefinition'),
      { id: 'no-bo', type: 'bpmn:Task', parent: root } as OutlineElement,
    ];
    const nodes = buildOutline(sourceOver(elements, root), registry)!;
    const summary = (rows: ReturnType<typeof visibleRows>) => rows.map(({ node, depth }) => [depth, node.name, node.icon, node.isFolder]);
    expect(summary(visibleRows(nodes, new Set()))).toEqual([
      [0, 'Review', '▣', true],
      [0, 'Association', '□', false],
      [0, 'StartEvent', '⏱', false],
      [0, 'Write', '□', false],
    ]);
    expect(summary(visibleRows(nodes, new Set(['Review'])))).toEqual([
      [0, 'Review', '▣', true],
      [1, 'Check', '□', false],
      [1, 'context', '◎', false],
      [0, 'Association', '□', false],
      [0, 'StartEvent', '⏱', false],
      [0, 'Write', '□', false],
    ]);
  });

  it("lists a collapsed sub-process's plane as a top-level folder and hides what pools hold", async () => {
    const { registry } = await builtInRegistry();
    const root = element('Process_1', 'bpmn:Process');
    const shape = element('Sub', 'bpmn:SubProcess', { name: 'Prepare' }, root);
    const plane = { id: 'Sub_plane', type: 'bpmn:SubProcess', parent: null, businessObject: shape.businessObject } as OutlineElement;
    const pool = element('Pool', 'bpmn:Participant', {}, root);
    const elements = [root, shape, plane, element('Inner', 'bpmn:Task', { name: 'Inner' }, plane), pool, element('InPool', 'bpmn:Task', {}, pool)];
    const nodes = buildOutline(sourceOver(elements, root), registry)!;
    expect(nodes.map((node) => [node.id, node.name, node.children?.map((child) => child.id)])).toEqual([
      ['Sub', 'Prepare', []],
      ['Sub_plane', 'Prepare', ['Inner']],
      ['Pool', 'Participant', undefined],
    ]);
  });

  it.each([
    ['a plain task', element('a', 'bpmn:Task'), '□'],
    ['a task of an unknown step type', element('b', 'bpmn:Task', { stepType: 'legacy' }), '□'],
    ['a timer start', element('c', 'bpmn:StartEvent', {}, null, 'bpmn:TimerEventDefinition'), '⏱'],
    ['a start with an escalation', element('d', 'bpmn:StartEvent', {}, null, 'bpmn:EscalationEventDefinition'), '○'],
    ['an inclusive gateway', element('e', 'bpmn:InclusiveGateway'), '◇'],
    ['a data store', element('f', 'bpmn:DataStoreReference'), '⬡'],
    ['a user task', element('g', 'bpmn:UserTask'), '□'],
  ])('gives %s its icon', async (_case, subject, icon) => {
    const { registry } = await builtInRegistry();
    expect(outlineIcon(subject, registry)).toBe(icon);
  });

  it('uses the type table when no kind is registered', () => {
    const none = { getByStepType: () => undefined, getByBpmnTypeAndEvent: () => undefined };
    expect(['bpmn:EndEvent', 'bpmn:Group', 'bpmn:SubProcess', 'bpmn:TextAnnotation'].map((type) => outlineIcon(element(type, type), none))).toEqual([
      '●', '▭', '⬡', '✎',
    ]);
  });

  it('is nothing to build without the registry, the canvas or a root', () => {
    expect(buildOutline(undefined, { getByStepType: () => undefined, getByBpmnTypeAndEvent: () => undefined })).toBeNull();
  });
});

describe('outline activation', () => {
  it('toggles a folder, leaves other rows alone, and selects then scrolls to the element', () => {
    const root = element('Process_1', 'bpmn:Process');
    const task = element('T', 'bpmn:Task', {}, root);
    const folder = { id: 'Sub', element: task, name: 'Sub', icon: '', isFolder: true };
    const leaf = { ...folder, id: 'T', isFolder: false };
    expect([...toggledFolders(new Set(), folder)]).toEqual(['Sub']);
    expect([...toggledFolders(new Set(['Sub']), folder)]).toEqual([]);
    expect([...toggledFolders(new Set(['Sub']), leaf)]).toEqual(['Sub']);

    const source = sourceOver([root, task], root);
    const order: string[] = [];
    (source.services.selection as any).select.mockImplementation(() => order.push('select'));
    (source.services.canvas as any).scrollToElement.mockImplementation(() => order.push('scroll'));
    revealElement(source, task);
    expect(order).toEqual(['select', 'scroll']);
    expect(() => revealElement(undefined, task)).not.toThrow();
  });
});
