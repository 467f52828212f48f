// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { TOOLTIP_DELAY_MS, tooltipPlace, windowTooltip } from '.';

const VIEW = { width: 800, height: 500 };
const SIZE = { width: 180, height: 24 };

describe('a side bar tooltip\'s place', () => {
  it.each([
    // what, anchor, side, expected top-left corner
    ['beside a palette button, to its right', { left: 4, top: 100, width: 42, height: 42 }, 'right', { left: 52, top: 109 }],
    ['beside an activity button, to its left', { left: 754, top: 100, width: 42, height: 42 }, 'left', { left: 568, top: 109 }],
    ['to the right when there is no room on the left', { left: 100, top: 100, width: 42, height: 42 }, 'left', { left: 148, top: 109 }],
    ['to the left when there is no room on the right', { left: 700, top: 100, width: 42, height: 42 }, 'right', { left: 514, top: 109 }],
    ['kept inside at the bottom', { left: 4, top: 480, width: 42, height: 42 }, 'right', { left: 52, top: 472 }],
    ['kept inside at the top', { left: 4, top: -20, width: 14, height: 14 }, 'right', { left: 24, top: 4 }],
  ] as const)('%s', (_, anchor, side, expected) => {
    expect(tooltipPlace(anchor, SIZE, VIEW, side)).toEqual(expected);
  });

  it('keeps a tooltip wider than the room beside the control inside the window', () => {
    const place = tooltipPlace({ left: 300, top: 100, width: 42, height: 42 }, { width: 700, height: 24 }, VIEW, 'left');
    expect(place.left).toBeGreaterThanOrEqual(4);
    expect(place.left + 700).toBeLessThanOrEqual(VIEW.width - 4);
  });
});

describe('the page draws the tooltip', () => {
  afterEach(() => {
    vi.useRealTimers();
    document.body.innerHTML = '';
  });

  function control() {
    const button = document.createElement('button');
    button.title = 'Add workflow type to palette';
    document.body.append(button);
    return button;
  }
  const fire = (node: Element, type: string) => node.dispatchEvent(new Event(type));
  const tip = () => document.querySelector<HTMLElement>('.window-tooltip');

  it('veils the title from the engine, shows the title after the delay, hides on a press until the pointer leaves', () => {
    vi.useFakeTimers();
    const button = control();
    const action = windowTooltip(button, 'right');
    // The engine takes the tooltip from the innermost element with a title: the veil's is empty.
    const veil = button.querySelector<HTMLElement>('.tooltip-veil')!;
    expect([veil.title, veil.getAttribute('aria-hidden'), button.title]).toEqual(['', 'true', 'Add workflow type to palette']);
    fire(button, 'pointerenter');
    vi.advanceTimersByTime(TOOLTIP_DELAY_MS - 1);
    expect(tip()).toBeNull();
    vi.advanceTimersByTime(1);
    expect([tip()?.textContent, tip()?.getAttribute('role')]).toEqual(['Add workflow type to palette', 'tooltip']);
    fire(button, 'pointerdown');
    expect(tip()).toBeNull();
    fire(button, 'pointerenter');
    vi.advanceTimersByTime(TOOLTIP_DELAY_MS);
    expect(tip()).toBeNull();
    fire(button, 'pointerleave');
    fire(button, 'pointerenter');
    vi.advanceTimersByTime(TOOLTIP_DELAY_MS);
    expect(tip()).not.toBeNull();
    fire(button, 'pointerleave');
    expect(tip()).toBeNull();
    action.destroy();
    expect([button.querySelector('.tooltip-veil'), button.style.position]).toEqual([null, '']);
    fire(button, 'pointerenter');
    vi.advanceTimersByTime(TOOLTIP_DELAY_MS);
    expect(tip()).toBeNull();
  });
});
