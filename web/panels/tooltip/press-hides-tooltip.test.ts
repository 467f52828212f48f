// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { pressHidesTooltip } from '.';

// The test engine has no PointerEvent; plain events of those names do.
const fire = (node: Element, type: string) => node.dispatchEvent(new Event(type));

describe('a press hides the tooltip until the pointer leaves', () => {
  it('takes the title away on a press, through further presses, and gives it back on leaving', () => {
    const button = document.createElement('button');
    button.title = 'Business types';
    pressHidesTooltip(button);
    const steps: [event: string, title: string | null][] = [
      ['pointerenter', 'Business types'],
      ['pointerdown', null],
      ['pointerdown', null],
      ['pointerleave', 'Business types'],
      ['pointerenter', 'Business types'],
      ['pointerleave', 'Business types'],
    ];
    for (const [event, title] of steps) {
      fire(button, event);
      expect([event, button.getAttribute('title')]).toEqual([event, title]);
    }
  });

  it('keeps a title set while it was hidden, and stops when destroyed', () => {
    const button = document.createElement('button');
    button.title = 'Old';
    const action = pressHidesTooltip(button);
    fire(button, 'pointerdown');
    button.title = 'New';
    fire(button, 'pointerleave');
    expect(button.title).toBe('New');
    action.destroy();
    fire(button, 'pointerdown');
    expect(button.title).toBe('New');
  });
});
