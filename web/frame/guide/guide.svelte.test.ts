// @vitest-environment jsdom
import { flushSync } from 'svelte';
import { describe, expect, it } from 'vitest';
import { GettingStartedGuide } from '.';
import { mounted } from '../../test-support/mounted';

function showGuide() {
  const props = $state({ visible: true, closed: 0, onclose: () => {} });
  props.onclose = () => {
    props.closed++;
    props.visible = false;
  };
  mounted(GettingStartedGuide, props);
  return props;
}

const find = <T extends Element = HTMLElement>(css: string) => document.querySelector<T>(css);
const label = () => find('.step-label')?.textContent;
const press = (key: string) => {
  window.dispatchEvent(new KeyboardEvent('keydown', { key }));
  flushSync();
};
const click = (css: string) => {
  find(css)!.click();
  flushSync();
};

describe('GettingStartedGuide', () => {
  it('opens as a modal dialog on step 1 with the word mark and no way back', () => {
    showGuide();
    const overlay = find('.overlay')!;
    expect([overlay.getAttribute('role'), overlay.getAttribute('aria-modal'), overlay.getAttribute('aria-label')]).toEqual([
      'dialog',
      'true',
      'Getting started guide',
    ]);
    expect(label()).toBe('Step 1 of 5');
    expect(find('.illustration')?.textContent).toContain('STROVO');
    expect(find<HTMLButtonElement>('.back-btn')!.disabled).toBe(true);
    press('ArrowLeft');
    expect(label()).toBe('Step 1 of 5');
    expect(document.querySelectorAll('.dot')).toHaveLength(5);
    expect(document.querySelectorAll('.dot.active')).toHaveLength(1);
  });

  it('walks to step 5, where Next reads Finish and closes the guide', () => {
    const guide = showGuide();
    const captions: string[] = [];
    for (let i = 0; i < 4; i++) {
      captions.push(find('.caption')!.textContent!);
      click('.next-btn');
    }
    captions.push(find('.caption')!.textContent!);
    expect(label()).toBe('Step 5 of 5');
    expect(find('.next-btn')?.textContent).toBe('Finish');
    expect(captions.map((c) => c.slice(0, 20))).toEqual([
      'The more context you',
      'Click and drag a Gro',
      'Drag a Rule into the',
      'Click the Rule to se',
      'Save your workflow a',
    ]);
    click('.next-btn');
    expect(guide.closed).toBe(1);
    expect(find('.overlay')).toBeNull();
  });

  it('closes with Escape and starts again at step 1 when shown again', () => {
    const guide = showGuide();
    press('ArrowRight');
    press('ArrowRight');
    expect(label()).toBe('Step 3 of 5');
    press('Escape');
    expect(guide.closed).toBe(1);
    press('ArrowRight');
    press('Escape');
    expect(guide.closed).toBe(1);
    guide.visible = true;
    flushSync();
    expect(label()).toBe('Step 1 of 5');
  });

  it('closes on a click beside the card, not inside it', () => {
    const guide = showGuide();
    click('.caption');
    expect(guide.closed).toBe(0);
    click('.overlay');
    expect(guide.closed).toBe(1);
  });

  it('rebuilds the illustration on every step change, so it plays again', () => {
    showGuide();
    press('ArrowRight');
    const first = find('.illustration');
    press('ArrowRight');
    press('ArrowLeft');
    expect(label()).toBe('Step 2 of 5');
    expect(find('.illustration')).not.toBe(first);
    expect(find('.illustration')?.textContent).toContain('Group');
  });
});
