// @vitest-environment jsdom
import { flushSync, tick } from 'svelte';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { loadTypeRegistry } from '../../kinds';
import { mounted } from '../../test-support/mounted';
import { pendingEdits } from '../pending-edits';
import { QuickBar } from '.';
import { GUIDE_URL } from './prompt-templates';

const all = (css: string) => [...document.querySelectorAll<HTMLElement>(css)];
const find = (css: string) => document.querySelector<HTMLElement>(css);
const press = (element: Element) => element.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true }));
const click = (element: HTMLElement) => {
  press(element);
  element.click();
  flushSync();
};
const popovers = () => all('.popover-header').map((header) => header.textContent);
const settle = async () => {
  for (let i = 0; i < 5; i++) await Promise.resolve();
  flushSync();
};

beforeAll(async () => {
  vi.spyOn(console, 'info').mockImplementation(() => {});
  await loadTypeRegistry();
});
afterEach(() => vi.useRealTimers());

function editorWith(services: Record<string, unknown> = {}, xml: string | null = '<definitions/>') {
  return { getService: (name: string) => services[name], getXml: vi.fn(async () => xml) } as any;
}

function mountBar(editor?: any) {
  const copied: string[] = [];
  mounted(QuickBar, { editor, clipboard: async (text: string) => void copied.push(text) });
  flushSync();
  return copied;
}

describe('QuickBar', () => {
  it('shows Group, the categories with candidates and the two actions', () => {
    mountBar();
    const bar = find('[data-testid="quick-bar"]')!;
    expect([bar.getAttribute('role'), bar.getAttribute('aria-label')]).toEqual(['toolbar', 'Quick access types']);
    expect(all('.quick-bar > button').map((button) => [button.title, button.textContent?.replace(/\s+/g, ' ').trim()])).toEqual([
      ['Group', '▣ Group'],
      ['AI types', '▲ AI'],
      ['Business types', '▦ Business'],
      ['Software types', '● Software'],
      ['Product types', '◼ Product'],
      ['Build prompts to generate .kiv files', 'KIV Builder'],
      ['', 'Copy to LLM'],
    ]);
  });

  it('opens one category at a time; a press on an item closes it and starts the creation', () => {
    const start = vi.fn();
    const editor = editorWith({ create: { start }, elementFactory: { createShape: (attrs: object) => ({ attrs, businessObject: {} }) } });
    mountBar(editor);
    const [ai, business] = all('.qb-category');
    click(ai);
    expect(find('.popover-header')?.textContent).toBe('AI');
    expect(ai.classList.contains('active')).toBe(true);
    click(business);
    expect(find('.popover-header')?.textContent).toBe('Business');
    click(business);
    expect(find('.popover-box')).toBeNull();

    click(ai);
    const context = all('.popover-item').find((item) => item.textContent?.includes('Context'))!;
    const event = new MouseEvent('mousedown', { bubbles: true, cancelable: true });
    context.dispatchEvent(event);
    flushSync();
    expect(find('.popover-box')).toBeNull();
    expect(event.defaultPrevented).toBe(true);
    expect(start.mock.calls[0][1].businessObject.stepType).toBe('context');
  });

  it('opens the builder, closing a category, and closes it on a press outside', () => {
    mountBar();
    click(all('.qb-category')[0]);
    const builder = all('.qb-action')[0];
    click(builder);
    expect(popovers()).toEqual(['KIV Builder']);
    expect(builder.classList.contains('active')).toBe(true);
    expect(all('.builder-group').map((header) => header.textContent)).toEqual(['Diagram', 'Refine']);
    press(find('.builder-group')!);
    flushSync();
    expect(find('.popover-box')).not.toBeNull();
    press(document.body);
    flushSync();
    expect(popovers()).toEqual([]);
  });

  it('copies an expanded card, reads "Copied!" for 1500 ms and then closes the builder', async () => {
    vi.useFakeTimers();
    const copied = mountBar();
    click(all('.qb-action')[0]);
    const execute = all('.card-header').find((header) => header.textContent?.includes('Execute workflow'))!;
    expect(execute.textContent).toContain('▾');
    click(execute);
    expect(execute.textContent).toContain('▴');
    expect(find('.card-text')?.textContent).toBe(`Using ${GUIDE_URL}, execute the attached .kiv workflow`);
    click(find('.card-copy')!);
    await settle();
    expect(copied).toEqual([`Using ${GUIDE_URL}, execute the attached .kiv workflow`]);
    expect(find('.card-copy')?.textContent?.trim()).toBe('Copied!');
    vi.advanceTimersByTime(1500);
    flushSync();
    expect(find('.popover-box')).toBeNull();
  });

  it('"Copy to LLM" applies pending edits, copies the XML and reads "Copied!" for 1500 ms', async () => {
    vi.useFakeTimers();
    const editor = editorWith();
    const order: string[] = [];
    const unregister = pendingEdits.register(() => order.push('pending'));
    editor.getXml.mockImplementation(async () => (order.push('export'), '<definitions id="d"/>'));
    const copied = mountBar(editor);
    const copy = find('[data-testid="copy-to-llm"]')!;
    click(copy);
    await settle();
    unregister();
    expect([order, copied]).toEqual([['pending', 'export'], ['<definitions id="d"/>']]);
    expect([copy.textContent?.trim(), copy.classList.contains('copied')]).toEqual(['Copied!', true]);
    vi.advanceTimersByTime(1500);
    flushSync();
    expect(copy.textContent?.trim()).toBe('Copy to LLM');
    await tick();
  });

  it('"Copy to LLM" without an editor, or before the modeler exists, copies nothing', async () => {
    const copied = mountBar(editorWith({}, null));
    click(find('[data-testid="copy-to-llm"]')!);
    await settle();
    expect(copied).toEqual([]);
    expect(find('[data-testid="copy-to-llm"]')?.textContent?.trim()).toBe('Copy to LLM');
  });

  it('takes the keys of an open list: arrows, Home and End move the focus, Escape closes it back onto its button', () => {
    mountBar();
    const business = find('.qb-category[title="Business types"]')!;
    const key = (target: Element, name: string) => {
      const event = new KeyboardEvent('keydown', { key: name, bubbles: true, cancelable: true });
      target.dispatchEvent(event);
      flushSync();
      return event.defaultPrevented;
    };
    const focused = () => document.activeElement?.textContent?.trim();
    business.focus();
    business.click();
    flushSync();
    const names = all('.popover-item').map((item) => item.textContent?.trim());
    expect(names.length).toBeGreaterThan(2);

    const steps: [key: string, focus: string | undefined][] = [
      ['ArrowDown', names[0]],
      ['ArrowDown', names[1]],
      ['End', names.at(-1)],
      ['ArrowDown', names[0]],
      ['ArrowUp', names.at(-1)],
      ['Home', names[0]],
    ];
    for (const [name, focus] of steps) {
      expect([name, key(document.activeElement!, name), focused()]).toEqual([name, true, focus]);
    }
    expect(key(document.activeElement!, 'Escape')).toBe(true);
    expect([popovers(), document.activeElement === business]).toEqual([[], true]);
    // Closed, the keys are the page's again.
    expect(key(business, 'ArrowDown')).toBe(false);

    // Up from the button goes to the last item; the builder's list works the same.
    business.click();
    flushSync();
    key(business, 'ArrowUp');
    expect(focused()).toBe(names.at(-1));
    const builder = find('.qb-action[title^="Build prompts"]')!;
    builder.focus();
    builder.click();
    flushSync();
    key(builder, 'ArrowDown');
    expect([popovers(), focused()]).toEqual([['KIV Builder'], 'Diagram a document ▾']);
  });

  it('closes an open list when the focus moves on, and not when it goes to nothing', () => {
    mountBar();
    const business = find('.qb-category[title="Business types"]')!;
    business.focus();
    business.click();
    flushSync();
    business.dispatchEvent(new FocusEvent('focusout', { bubbles: true, relatedTarget: null }));
    flushSync();
    expect(popovers()).toEqual(['Business']);
    find('.popover-item')!.focus();
    flushSync();
    expect(popovers()).toEqual(['Business']);
    find('.qb-category[title="Software types"]')!.focus();
    flushSync();
    expect(popovers()).toEqual([]);
  });
});
