// @vitest-environment jsdom
import { flushSync } from 'svelte';
import { get } from 'svelte/store';
import { describe, expect, it } from 'vitest';
import { createAppStore } from '../stores';
import { MemoryStorage } from '../test-support/memory-storage';
import { ActivityBar } from '.';
import { mounted } from '../../test-support/mounted';

const buttons = () => [...document.querySelectorAll<HTMLButtonElement>('nav[aria-label="Panel toggles"] .activity-btn')];

describe('ActivityBar', () => {
  it('shows the six buttons in order with their icons and tooltips', () => {
    mounted(ActivityBar, {});
    expect(buttons().map((b) => [b.textContent?.trim(), b.title])).toEqual([
      ['\u2630', 'Properties (\u2318\\)'],
      ['#', 'Types'],
      ['\u25eb', 'Library'],
      ['\u25c8', 'Outline'],
      ['?', 'Help (\u2318\u21e7L)'],
      ['\u2726', 'Getting started'],
    ]);
    expect(buttons()[1].querySelector('.activity-icon')?.classList.contains('types-icon')).toBe(true);
    expect(buttons()[5].classList.contains('guide-btn')).toBe(true);
    expect(() => buttons().forEach((b) => b.click())).not.toThrow();
  });

  it('marks only the open panel and toggles through the store', () => {
    const app = createAppStore({ storage: new MemoryStorage() });
    const props = $state({
      libraryVisible: false,
      typesVisible: true,
      ontoggleLibrary: app.toggleLibrary,
    });
    app.toggleTypes();
    mounted(ActivityBar, props);
    const help = buttons()[4];
    help.click();
    expect(get(app).activePanel).toBe('library');
    props.typesVisible = false;
    props.libraryVisible = true;
    flushSync();
    expect(buttons().map((b) => b.classList.contains('active'))).toEqual([false, false, false, false, true, false]);
    help.click();
    expect(get(app).activePanel).toBeNull();
  });
});
