import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { promptTemplates } from './prompt-templates';
import { QuickBarState } from './quick-bar-state.svelte';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('QuickBarState', () => {
  it('keeps at most one popover open: a category closes the builder and the builder a category', () => {
    const bar = new QuickBarState();
    bar.toggleCategory('ai');
    bar.toggleCategory('business');
    expect([bar.openCategory, bar.builderOpen]).toEqual(['business', false]);
    bar.toggleBuilder();
    expect([bar.openCategory, bar.builderOpen]).toEqual([null, true]);
    bar.toggleCategory('ai');
    expect([bar.openCategory, bar.builderOpen]).toEqual(['ai', false]);
    bar.toggleCategory('ai');
    expect(bar.openCategory).toBeNull();
  });

  it('expands one card at a time', () => {
    const bar = new QuickBarState();
    bar.toggleCard(2);
    bar.toggleCard(4);
    expect(bar.expandedCard).toBe(4);
    bar.toggleCard(4);
    expect(bar.expandedCard).toBeNull();
  });

  it('shows a card as copied for 1500 ms, then closes the builder', async () => {
    const bar = new QuickBarState();
    const copied: string[] = [];
    bar.toggleBuilder();
    await bar.copyCard(4, promptTemplates[4], async (text) => void copied.push(text));
    expect([bar.copiedCard, copied]).toEqual([4, [promptTemplates[4].text]]);
    vi.advanceTimersByTime(1499);
    expect([bar.copiedCard, bar.builderOpen]).toEqual([4, true]);
    vi.advanceTimersByTime(1);
    expect([bar.copiedCard, bar.builderOpen]).toEqual([null, false]);
  });

  it('restarts "Copied!" on a new copy and shows nothing after a failure', async () => {
    const bar = new QuickBarState();
    const options = { editor: { getXml: async () => '<x/>' }, applyPendingEdits: () => {}, clipboard: async () => {} };
    await bar.copyDiagram(options);
    vi.advanceTimersByTime(1000);
    await bar.copyDiagram(options);
    vi.advanceTimersByTime(1000);
    expect(bar.diagramCopied).toBe(true);
    vi.advanceTimersByTime(500);
    expect(bar.diagramCopied).toBe(false);

    await bar.copyDiagram({ ...options, clipboard: async () => Promise.reject(new Error('denied')) });
    await bar.copyCard(0, promptTemplates[0], async () => Promise.reject(new Error('denied')));
    expect([bar.diagramCopied, bar.copiedCard]).toEqual([false, null]);
  });
});
