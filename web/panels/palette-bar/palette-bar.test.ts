import { get } from 'svelte/store';
import { describe, expect, it, vi } from 'vitest';
import EventBus from 'diagram-js/lib/core/EventBus';
import { defaultPaletteIds } from '../../kinds';
import { movedFocus } from './list-keys';
import { activateTool, followActiveTool, paletteTools, toolOfDrag } from './palette-tools';
import { paletteIconClass } from './palette-icons';
import { createPaletteEditing, currentPaletteIds, paletteCandidates } from './palette-list';
import { PALETTE_BAR_LEFT_THRESHOLD, startPaletteCreate } from './kind-shape';
import { builtInRegistry, kindNamed } from './test-support/registry';

const names = (kinds: { name: string }[]) => kinds.map((kind) => kind.name);
const idOf = (name: string) => kindNamed(name, 'workflow').id;

describe('palette list', () => {
  it('shows Start, End, Task and Category while nothing is stored', async () => {
    const { registry, paletteTypes } = await builtInRegistry();
    expect(names(get(paletteTypes))).toEqual(['Start', 'End', 'Task', 'Category']);
    expect(currentPaletteIds(registry.current())).toEqual(defaultPaletteIds);
  });

  it('adds after the default ids, and an emptied list brings the defaults back', async () => {
    const { registry, storage, paletteTypes } = await builtInRegistry();
    const editing = createPaletteEditing(registry);
    editing.add(idOf('Timer Start'));
    expect((storage.json('kiv-type-registry-v1') as any).paletteIds).toEqual([...defaultPaletteIds, idOf('Timer Start')]);

    registry.setPaletteIds([idOf('Task')]);
    editing.remove(idOf('Task'));
    expect(registry.current().paletteIds).toEqual([]);
    expect(names(get(paletteTypes))).toEqual(['Start', 'End', 'Task', 'Category']);
  });

  it('moves within the stored list, also past a hidden id, and leaves the ends alone', async () => {
    const { registry, paletteTypes } = await builtInRegistry();
    const editing = createPaletteEditing(registry);
    const [start, timer, end] = [idOf('Start'), idOf('Timer Start'), idOf('End')];
    registry.setPaletteIds([start, timer, end]);
    registry.disable(timer);

    editing.moveDown(start);
    expect(registry.current().paletteIds).toEqual([timer, start, end]);
    expect(names(get(paletteTypes))).toEqual(['Start', 'End']);

    const writes = registry.current();
    editing.moveUp(timer);
    editing.moveDown(end);
    editing.moveUp('not-on-the-list');
    editing.moveDown('not-on-the-list');
    expect(registry.current()).toBe(writes);

    editing.moveUp(end);
    expect(registry.current().paletteIds).toEqual([timer, end, start]);
  });

  it('offers enabled workflow kinds that are not on the list, by name', async () => {
    const { registry, enabledTypes } = await builtInRegistry();
    registry.disable(idOf('Timer'));
    const offered = names(paletteCandidates(get(enabledTypes), currentPaletteIds(registry.current())));
    expect(offered).toEqual([
      'Annotation', 'Conditional Start', 'Data Store', 'Decision', 'Group', 'Intermediate', 'Message Catch',
      'Message Start', 'Message Throw', 'Parallel', 'Signal Catch', 'Signal Start', 'Signal Throw', 'Timer Start',
    ]);

    registry.setPaletteIds(get(enabledTypes).filter((kind) => kind.category === 'workflow').map((kind) => kind.id));
    expect(paletteCandidates(get(enabledTypes), currentPaletteIds(registry.current()))).toEqual([]);
  });

  it('shows no entry for a stored id that is not registered or is disabled', async () => {
    const { registry, paletteTypes } = await builtInRegistry();
    registry.setPaletteIds(['gone', idOf('End'), idOf('Parallel')]);
    registry.disable(idOf('Parallel'));
    expect(names(get(paletteTypes))).toEqual(['End']);
    expect(currentPaletteIds(registry.current())).toEqual(['gone', idOf('End'), idOf('Parallel')]);
  });
});

describe('palette icons', () => {
  it.each([
    ['bpmn:StartEvent', undefined, 'bpmn-icon-start-event-none'],
    ['bpmn:StartEvent', 'bpmn:TimerEventDefinition', 'bpmn-icon-start-event-timer'],
    ['bpmn:StartEvent', 'bpmn:ConditionalEventDefinition', 'bpmn-icon-start-event-condition'],
    ['bpmn:StartEvent', 'bpmn:EscalationEventDefinition', 'bpmn-icon-start-event-none'],
    ['bpmn:EndEvent', 'bpmn:MessageEventDefinition', 'bpmn-icon-end-event-none'],
    ['bpmn:IntermediateThrowEvent', 'bpmn:SignalEventDefinition', 'bpmn-icon-intermediate-event-throw-signal'],
    ['bpmn:IntermediateThrowEvent', 'bpmn:TimerEventDefinition', 'bpmn-icon-intermediate-event-none'],
    ['bpmn:IntermediateCatchEvent', 'bpmn:TimerEventDefinition', 'bpmn-icon-intermediate-event-catch-timer'],
    ['bpmn:IntermediateCatchEvent', undefined, 'bpmn-icon-intermediate-event-none'],
    ['bpmn:SubProcess', undefined, 'bpmn-icon-subprocess-expanded'],
    ['bpmn:Group', undefined, 'bpmn-icon-group'],
    ['bpmn:UserTask', undefined, 'bpmn-icon-task'],
    ['constructor', 'toString', 'bpmn-icon-task'],
  ])('%s with %s is %s', (bpmnType, eventDefinitionType, iconClass) => {
    expect(paletteIconClass({ bpmnType, eventDefinitionType })).toBe(iconClass);
  });
});

// Services that record what the bar asked of them.
function fakeEditor(services: Record<string, unknown>) {
  return { getService: <T>(name: string) => services[name] as T | undefined };
}

describe('palette tools and creation', () => {
  it('start each tool with the click event; a missing service or method does nothing', () => {
    const hand = { activateHand: vi.fn() };
    const connect = { start: vi.fn() };
    const event = new Event('click');
    const editor = fakeEditor({ handTool: hand, globalConnect: connect, lassoTool: {} });
    for (const tool of paletteTools) activateTool(editor, tool, event);
    expect(hand.activateHand).toHaveBeenCalledWith(event);
    expect(connect.start).toHaveBeenCalledWith(event);
    expect(() => activateTool(undefined, paletteTools[0], event)).not.toThrow();
  });

  it('create a shape of the kind with its event definition or expansion, and no step type', () => {
    const created: unknown[] = [];
    const factory = { createShape: vi.fn((attrs: Record<string, unknown>) => ({ attrs, businessObject: {} })) };
    const create = { start: vi.fn((_event: Event, shape: unknown) => created.push(shape)) };
    const editor = fakeEditor({ create, elementFactory: factory });
    const press = new Event('mousedown');

    startPaletteCreate(editor, kindNamed('Timer Start'), press);
    startPaletteCreate(editor, kindNamed('Group'), press);
    startPaletteCreate(editor, { bpmnType: 'bpmn:Task', stepType: 'context' }, press);
    expect(factory.createShape.mock.calls.map(([attrs]) => attrs)).toEqual([
      { type: 'bpmn:StartEvent', eventDefinitionType: 'bpmn:TimerEventDefinition' },
      { type: 'bpmn:SubProcess', isExpanded: true },
      { type: 'bpmn:Task' },
    ]);
    expect(create.start).toHaveBeenCalledTimes(3);
    expect(create.start.mock.calls[0][0]).toBe(press);
    expect((created[2] as any).businessObject).toEqual({});

    startPaletteCreate(fakeEditor({ create }), kindNamed('Start'), press);
    startPaletteCreate(undefined, kindNamed('Start'), press);
    expect(create.start).toHaveBeenCalledTimes(3);
  });

  it('hold the left edge from scrolling during the drag, and set it to 0 after the first cleanup only', () => {
    const eventBus = new EventBus();
    const autoScroll = { _opts: { scrollThresholdOut: [5, 7, 9, 11] }, setOptions: vi.fn((options: object) => Object.assign(autoScroll._opts, options)) };
    const factory = { createShape: vi.fn(() => ({ businessObject: {} })) };
    const editor = fakeEditor({ create: { start: vi.fn() }, elementFactory: factory, autoScroll, eventBus });
    startPaletteCreate(editor, kindNamed('Task'), new Event('mousedown'));
    expect(autoScroll._opts.scrollThresholdOut).toEqual([PALETTE_BAR_LEFT_THRESHOLD, 7, 9, 11]);
    expect(PALETTE_BAR_LEFT_THRESHOLD).toBeGreaterThan(20);
    eventBus.fire('drag.cleanup');
    expect(autoScroll._opts.scrollThresholdOut).toEqual([0, 7, 9, 11]);
    autoScroll._opts.scrollThresholdOut = [1, 2, 3, 4];
    eventBus.fire('drag.cleanup');
    expect(autoScroll._opts.scrollThresholdOut).toEqual([1, 2, 3, 4]);
  });
});

describe('focus moves in an open list', () => {
  it.each([
    ['Down from nothing to the first', 'ArrowDown', -1, 4, 0],
    ['Down to the next', 'ArrowDown', 1, 4, 2],
    ['Down from the last round to the first', 'ArrowDown', 3, 4, 0],
    ['Up from nothing to the last', 'ArrowUp', -1, 4, 3],
    ['Up from the first round to the last', 'ArrowUp', 0, 4, 3],
    ['Home', 'Home', 2, 4, 0],
    ['End', 'End', 0, 4, 3],
    ['another key is not the list\'s', 'Tab', 1, 4, null],
    ['an empty list takes no key', 'ArrowDown', -1, 0, null],
  ])('%s', (_, key, current, count, next) => {
    expect(movedFocus(key, current, count)).toBe(next);
  });
});

describe('the tool that is on', () => {
  // The toolkit's event bus and tool manager with a stand-in for its
  // dragging service, whose drag under way the test sets.
  async function setUp() {
    const { default: EventBus } = await import('diagram-js/lib/core/EventBus');
    const { default: ToolManager } = await import('diagram-js/lib/features/tool-manager/ToolManager');
    const eventBus = new EventBus();
    const tools = new ToolManager(eventBus);
    tools.registerTool('hand', { tool: 'hand', dragging: 'hand.move' } as { tool: string });
    tools.registerTool('lasso', { tool: 'lasso.selection', dragging: 'lasso' } as { tool: string });
    let drag: { prefix: string } | null = null;
    const services: Record<string, unknown> = { eventBus, dragging: { context: () => drag } };
    const seen: (string | null)[] = [];
    const stop = followActiveTool({ getService: (name: string) => services[name] as any }, (id) => seen.push(id));
    // Sets the drag, fires the event and lets the check after it run.
    const step = async (prefix: string | null, event: string) => {
      drag = prefix === null ? null : { prefix };
      eventBus.fire(event, { context: {} });
      await Promise.resolve();
    };
    return { step, seen, stop };
  }

  it('follows the drag under way, whatever the tool manager says', async () => {
    const { step, seen } = await setUp();
    await step('hand', 'hand.init');
    // The hand drags the view and starts itself again; the tool manager lets it go last.
    await step('hand.move', 'hand.ended');
    await step('hand', 'hand.move.ended');
    expect(seen).toEqual(['hand-tool']);
    // Put away by Escape before any drag: only cleaned up.
    await step(null, 'hand.cleanup');
    await step('lasso.selection', 'lasso.selection.init');
    await step(null, 'lasso.ended');
    expect(seen).toEqual(['hand-tool', null, 'lasso-tool', null]);
  });

  it('stops listening when removed, and waits for a modeler', async () => {
    const { step, seen, stop } = await setUp();
    stop!();
    await step('hand', 'hand.init');
    expect(seen).toEqual([]);
    expect(followActiveTool({ getService: () => undefined }, () => {})).toBeNull();
  });

  it.each([
    ['hand', 'hand-tool'], ['hand.move', 'hand-tool'], ['lasso.selection', 'lasso-tool'], ['lasso', 'lasso-tool'],
    ['spaceTool.selection', 'space-tool'], ['spaceTool', 'space-tool'], ['global-connect', 'connect-tool'],
    ['global-connect.drag', 'connect-tool'], ['create', null], [undefined, null],
  ])('the drag %s belongs to %s', (prefix, id) => {
    expect(toolOfDrag(prefix)).toBe(id);
  });
});
