// @vitest-environment jsdom
import { flushSync } from 'svelte';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import EventBus from 'diagram-js/lib/core/EventBus';
import { selectionStore } from '../../editor/selection';
import { diagramWith, flowElements, recordingModeling, registryOf } from '../../editor/test-support/diagrams';
import { createModdle, readXml } from '../../editor/test-support/moddle';
import { mounted } from '../../test-support/mounted';
import { loadTypeRegistry } from '../../kinds';
import { pendingEdits } from '../pending-edits';
import { dirtyFlag } from '../test-support/dirty-flag';
import { LibraryPanel } from '.';

const page = dirtyFlag();

const find = (css: string) => document.querySelector<HTMLElement>(css);
const all = (css: string) => [...document.querySelectorAll<HTMLElement>(css)];

beforeAll(async () => {
  vi.spyOn(console, 'info').mockImplementation(() => {});
  await loadTypeRegistry();
  selectionStore.setModeler({});
});
afterEach(() => vi.useRealTimers());

async function editorOver(processContent: string) {
  const moddle = createModdle();
  const { definitions } = await readXml(diagramWith(processContent), moddle);
  const process = definitions.rootElements[0];
  const root = { id: 'Process_1', type: 'bpmn:Process', businessObject: process };
  const eventBus = new EventBus();
  const modeling = recordingModeling();
  const services: Record<string, unknown> = {
    moddle,
    eventBus,
    modeling: {
      updateProperties: (element: any, properties: any) => {
        modeling.updateProperties(element, properties);
        eventBus.fire('commandStack.changed');
      },
    },
    elementRegistry: registryOf(...flowElements(definitions)),
    canvas: { getRootElements: () => [root], getRootElement: () => root },
  };
  return { editor: { getService: (name: string) => services[name] } as any, process, modeling, eventBus };
}

describe('LibraryPanel', () => {
  it('shows its empty state for a diagram without tasks', async () => {
    const { editor } = await editorOver('<bpmn:startEvent id="S"/>');
    mounted(LibraryPanel, { visible: true, editor, markDirty: page.markDirty });
    flushSync();
    expect(find('.panel-title')?.textContent).toBe('Library');
    expect(find('.library-empty')?.textContent?.replace(/\s+/g, ' ').trim()).toBe(
      'No types in this diagram yet. Drag types onto the canvas to populate the library.',
    );
  });

  it('lists the step types and writes an edited description 300 ms after the last keystroke', async () => {
    vi.useFakeTimers();
    const { editor, process } = await editorOver('<bpmn:task id="A" kiv:stepType="context"/><bpmn:task id="B" kiv:stepType="context"/><bpmn:task id="C"/>');
    page.isDirty = false;
    mounted(LibraryPanel, { visible: true, editor, markDirty: page.markDirty });
    flushSync();
    expect(find('.library-count')?.textContent).toBe('2 types in this diagram');
    expect(all('.entry-header').map((header) => header.textContent?.replace(/\s+/g, ' ').trim())).toEqual(['◎ Context × 2', '□ Task × 1']);
    const box = find('.entry-description') as HTMLTextAreaElement;
    expect([box.rows, box.getAttribute('spellcheck'), box.placeholder.startsWith('Background knowledge')]).toEqual([3, 'false', true]);

    box.value = 'Ground';
    box.dispatchEvent(new Event('input', { bubbles: true }));
    vi.advanceTimersByTime(200);
    box.value = 'Grounding';
    box.dispatchEvent(new Event('input', { bubbles: true }));
    vi.advanceTimersByTime(299);
    expect(process.extensionElements).toBeUndefined();
    vi.advanceTimersByTime(1);
    const entries = process.extensionElements.values[0].taskTypeEntries;
    expect(entries.map((entry: any) => [entry.stepType, entry.description])).toEqual([['context', 'Grounding']]);
    expect(page.isDirty).toBe(true);
    vi.advanceTimersByTime(50);
    flushSync();
    expect((find('.entry-description') as HTMLTextAreaElement).value).toBe('Grounding');
  });

  it('keeps text still waiting for its write across a rebuild, and writes it when pending edits are applied', async () => {
    vi.useFakeTimers();
    const { editor, process, eventBus } = await editorOver('<bpmn:task id="A" kiv:stepType="rule"/>');
    mounted(LibraryPanel, { visible: true, editor, markDirty: page.markDirty });
    flushSync();
    const box = find('.entry-description') as HTMLTextAreaElement;
    box.value = 'Strict';
    box.dispatchEvent(new Event('input', { bubbles: true }));
    eventBus.fire('commandStack.changed');
    vi.advanceTimersByTime(60);
    flushSync();
    expect((find('.entry-description') as HTMLTextAreaElement).value).toBe('Strict');
    pendingEdits.flushAll();
    expect(process.extensionElements.values[0].taskTypeEntries[0].description).toBe('Strict');
  });
});
