// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { pressHidesTooltip } from '.';

// The test engine has no PointerEvent; plain events of those names do.
const fire = (node: Element, type: string) => node.dispatchEvent(new Event(type));

// The title the engine would show at the control's middle: the innermost
// element there with a title, which the veil is while it lies over it.
function tooltipAt(button: HTMLElement): string | null {
  const veil = button.querySelector<HTMLElement>('.tooltip-veil');
  const top = veil ?? button.querySelector<HTMLElement>('span') ?? button;
  return top.closest<HTMLElement>('[title]')?.title ?? null;
}

function control() {
  const button = document.createElement('button');
  button.title = 'Business types';
  button.innerHTML = '<span>▦</span>';
  document.body.append(button);
  return button;
}

describe('a press hides the tooltip until the pointer leaves', () => {
  it('veils the control on a press, through further presses, and unveils it on leaving; the title stays', () => {
    const button = control();
    pressHidesTooltip(button);
    const steps: [event: string, tooltip: string, veils: number][] = [
      ['pointerenter', 'Business types', 0],
      ['pointerdown', '', 1],
      ['pointerdown', '', 1],
      ['pointerleave', 'Business types', 0],
      ['pointerenter', 'Business types', 0],
    ];
    for (const [event, tooltip, veils] of steps) {
      fire(button, event);
      expect([event, tooltipAt(button), button.querySelectorAll('.tooltip-veil').length, button.title]).toEqual([
        event, tooltip, veils, 'Business types',
      ]);
    }
    const veil = (fire(button, 'pointerdown'), button.querySelector<HTMLElement>('.tooltip-veil')!);
    expect([veil.getAttribute('aria-hidden'), veil.style.position, button.style.position]).toEqual(['true', 'absolute', 'relative']);
    fire(button, 'pointerleave');
    expect(button.style.position).toBe('');
  });

  it('leaves a positioned control as it is, and takes its veil away when destroyed', () => {
    const button = control();
    button.style.position = 'absolute';
    const action = pressHidesTooltip(button);
    fire(button, 'pointerdown');
    expect(button.style.position).toBe('absolute');
    action.destroy();
    expect(button.querySelector('.tooltip-veil')).toBeNull();
    fire(button, 'pointerdown');
    expect(button.querySelector('.tooltip-veil')).toBeNull();
  });
});
