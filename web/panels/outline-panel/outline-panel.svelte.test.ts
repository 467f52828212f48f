// @vitest-environment jsdom
import { flushSync } from 'svelte';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import EventBus from 'diagram-js/lib/core/EventBus';
import { selectionStore } from '../../editor/selection';
import { createModdle } from '../../editor/test-support/moddle';
import { mounted } from '../../test-support/mounted';
import { loadTypeRegistry } from '../../kinds';
import { OutlinePanel } from '.';

const all = (css: string) => [...document.querySelectorAll<HTMLElement>(css)];
const texts = () => all('.row').map((row) => row.textContent?.replace(/\s+/g, ' ').trim());

beforeAll(async () => {
  vi.spyOn(console, 'info').mockImplementation(() => {});
  await loadTypeRegistry();
  selectionStore.setModeler({});
});

function editorOver() {
  const moddle = createModdle();
  const make = (id: string, type: string, name: string, parent: any) => ({ id, type, parent, businessObject: moddle.create(type, { id, name }) });
  const root = { id: 'Process_1', type: 'bpmn:Process', businessObject: moddle.create('bpmn:Process') };
  const review = make('Review', 'bpmn:SubProcess', 'Review', root);
  const elements = [root, make('T0', 'bpmn:Task', 'Ship', root), review, make('T1', 'bpmn:Task', 'Draft', review), make('T2', 'bpmn:Task', 'Approve', review)];
  const selected: unknown[] = [];
  const scrolled: unknown[] = [];
  const services: Record<string, unknown> = {
    eventBus: new EventBus(),
    elementRegistry: { getAll: () => elements },
    canvas: { getRootElements: () => [root], getRootElement: () => root, scrollToElement: (e: unknown) => scrolled.push(e) },
    selection: { select: (e: any) => (selected.push(e), selectionStore.setElement(e)) },
  };
  return { editor: { getService: (name: string) => services[name] } as any, selected, scrolled, review };
}

describe('OutlinePanel', () => {
  it('shows its empty state without a diagram to read', () => {
    mounted(OutlinePanel, { visible: true });
    flushSync();
    expect(document.querySelector('.outline-empty')?.textContent).toBe('No elements in this diagram yet.');
  });

  it('expands a folder on activation, selects and reveals it, and keeps it expanded across hiding', () => {
    const { editor, selected, scrolled, review } = editorOver();
    const props = $state({ visible: true, editor });
    mounted(OutlinePanel, props);
    flushSync();
    expect(texts()).toEqual(['▶ 📁 Review', '□ Ship']);
    const folder = all('.row')[0];
    expect([folder.getAttribute('role'), folder.tabIndex, folder.style.paddingLeft]).toEqual(['button', 0, '12px']);

    const space = new KeyboardEvent('keydown', { key: ' ', bubbles: true, cancelable: true });
    folder.dispatchEvent(space);
    flushSync();
    expect(space.defaultPrevented).toBe(true);
    expect([selected, scrolled]).toEqual([[review], [review]]);
    expect(texts()).toEqual(['▼ 📂 Review', '□ Approve', '□ Draft', '□ Ship']);
    expect(all('.row')[1].style.paddingLeft).toBe('28px');
    expect(all('.row').map((row) => row.classList.contains('selected'))).toEqual([true, false, false, false]);

    props.visible = false;
    flushSync();
    expect(all('.row')).toEqual([]);
    props.visible = true;
    flushSync();
    expect(texts()).toEqual(['▼ 📂 Review', '□ Approve', '□ Draft', '□ Ship']);

    all('.row')[3].click();
    flushSync();
    expect(all('.row').map((row) => row.classList.contains('selected'))).toEqual([false, false, false, true]);
  });
});
