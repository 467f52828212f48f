// @vitest-environment jsdom
import { flushSync } from 'svelte';
import EventBus from 'diagram-js/lib/core/EventBus';
import ToolManager from 'diagram-js/lib/features/tool-manager/ToolManager';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadTypeRegistry, typeRegistry } from '../../kinds';
import { mounted } from '../../test-support/mounted';
import { PaletteBar } from '.';

const all = (css: string) => [...document.querySelectorAll<HTMLElement>(css)];
const find = (css: string) => document.querySelector<HTMLElement>(css);
const press = (element: Element) => element.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true }));

beforeAll(async () => {
  vi.spyOn(console, 'info').mockImplementation(() => {});
  await loadTypeRegistry();
});

beforeEach(() => {
  typeRegistry.setPaletteIds([]);
  for (const id of typeRegistry.current().disabledIds) typeRegistry.enable(id);
});

describe('PaletteBar', () => {
  it('lays out the tools, the add button and the default kinds', () => {
    mounted(PaletteBar, {});
    flushSync();
    expect(all('.palette-btn').map((button) => button.title)).toEqual([
      'Hand tool', 'Lasso tool', 'Space tool', 'Global connect tool', 'Start', 'End', 'Task', 'Category',
    ]);
    expect(find('.palette-add')?.title).toBe('Add workflow type to palette');
    const controls = all('.palette-entry .entry-control');
    expect(controls.map((control) => [control.title, control.tabIndex, (control as HTMLButtonElement).disabled])).toEqual([
      ['Move up', -1, true], ['Remove from palette', -1, false], ['Move down', -1, false],
      ['Move up', -1, false], ['Remove from palette', -1, false], ['Move down', -1, false],
      ['Move up', -1, false], ['Remove from palette', -1, false], ['Move down', -1, false],
      ['Move up', -1, false], ['Remove from palette', -1, false], ['Move down', -1, true],
    ]);
  });

  it('opens the popover, adds the chosen kind and closes on a press outside', () => {
    mounted(PaletteBar, {});
    flushSync();
    find('.palette-add')!.click();
    flushSync();
    expect(find('.palette-add')?.classList.contains('active')).toBe(true);
    expect(find('.popover-header')?.textContent).toBe('Add to Palette');
    const timer = all('.popover-item').find((item) => item.textContent?.trim() === 'Timer Start')!;
    expect(timer.querySelector('.popover-icon')?.classList.contains('bpmn-icon-start-event-timer')).toBe(true);

    press(timer);
    flushSync();
    expect(find('.popover-box')).not.toBeNull();
    timer.click();
    flushSync();
    expect(find('.popover-box')).toBeNull();
    expect(all('.palette-kind').map((button) => button.title)).toEqual(['Start', 'End', 'Task', 'Category', 'Timer Start']);

    find('.palette-add')!.click();
    flushSync();
    press(document.body);
    flushSync();
    expect(find('.popover-box')).toBeNull();
    find('.palette-add')!.click();
    flushSync();
    find('.palette-add')!.click();
    flushSync();
    expect(find('.popover-box')).toBeNull();
  });

  it('says when every workflow kind is on the palette', () => {
    const workflow = [...typeRegistry.current().types.values()].filter((kind) => kind.category === 'workflow');
    typeRegistry.setPaletteIds(workflow.map((kind) => kind.id));
    mounted(PaletteBar, {});
    flushSync();
    find('.palette-add')!.click();
    flushSync();
    expect(find('.popover-empty')?.textContent).toBe('All workflow types are on the palette.');
  });

  it('reorders and removes through the entry controls', () => {
    mounted(PaletteBar, {});
    flushSync();
    const controlsOf = (name: string) =>
      all('.palette-entry').find((entry) => entry.querySelector<HTMLElement>('.palette-kind')?.title === name)!;
    controlsOf('End').querySelector<HTMLElement>('[title="Move up"]')!.click();
    flushSync();
    controlsOf('Task').querySelector<HTMLElement>('[title="Remove from palette"]')!.click();
    flushSync();
    expect(all('.palette-kind').map((button) => button.title)).toEqual(['End', 'Start', 'Category']);
  });

  it('starts placing a kind on a press, with the default action suppressed, once an editor is there', () => {
    const start = vi.fn();
    const createShape = vi.fn((attrs: object) => ({ attrs }));
    const services: Record<string, unknown> = { create: { start }, elementFactory: { createShape } };
    const props = $state<{ editor?: any }>({});
    mounted(PaletteBar, props);
    flushSync();
    const kind = find('.palette-kind')!;
    const withoutEditor = new MouseEvent('mousedown', { bubbles: true, cancelable: true });
    kind.dispatchEvent(withoutEditor);
    expect(start).not.toHaveBeenCalled();

    props.editor = { getService: (name: string) => services[name] };
    flushSync();
    const event = new MouseEvent('mousedown', { bubbles: true, cancelable: true });
    kind.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    expect(start.mock.calls.length).toBe(1);
    expect(start.mock.calls[0][0] === event).toBe(true);
    expect(start.mock.calls[0][1]).toEqual({ attrs: { type: 'bpmn:StartEvent' } });
  });

  it('shows the tool that is on as pressed, following the toolkit\'s tool manager', () => {
    const eventBus = new EventBus();
    const tools = new ToolManager(eventBus);
    // The tools register with the tool manager as the toolkit's own do (its
    // typings name the tool event only).
    const register = (name: string, tool: string, dragging: string) => tools.registerTool(name, { tool, dragging } as { tool: string });
    register('hand', 'hand', 'hand.move');
    register('lasso', 'lasso.selection', 'lasso');
    register('space', 'spaceTool.selection', 'spaceTool');
    register('global-connect', 'global-connect', 'global-connect.drag');
    mounted(PaletteBar, { editor: { getService: (name: string) => (name === 'eventBus' ? eventBus : undefined) } as any });
    flushSync();
    const pressed = () => all('.palette-btn[aria-pressed="true"]').map((button) => button.title);
    const notPressed = () => all('.palette-btn[aria-pressed="false"]').length;
    expect([pressed(), notPressed()]).toEqual([[], 4]);

    const steps: [event: string, shown: string[]][] = [
      ['hand.init', ['Hand tool']],
      ['hand.canceled', []],
      ['spaceTool.selection.init', ['Space tool']],
      // Another tool takes over: the first one's drag is cancelled, then the next starts.
      ['spaceTool.selection.canceled', []],
      ['lasso.selection.init', ['Lasso tool']],
      ['lasso.selection.ended', []],
      ['global-connect.init', ['Global connect tool']],
      ['global-connect.drag.ended', []],
    ];
    for (const [event, shown] of steps) {
      eventBus.fire(event, { context: {} });
      flushSync();
      expect([event, pressed()]).toEqual([event, shown]);
    }
    expect(all('.palette-btn.pressed').length).toBe(0);
    eventBus.fire('hand.init', { context: {} });
    flushSync();
    expect(all('.palette-btn.pressed').map((button) => button.title)).toEqual(['Hand tool']);
  });
});
