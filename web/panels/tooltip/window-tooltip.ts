// Tooltips of the bars along the window's sides. The engine draws a
// control's title as a tooltip of the desktop, centred below the control,
// and so half of it lies beyond the window's edge for a control at that
// edge. Here the page draws it: beside the control, towards the window's
// middle, and always inside the window. A veil with an empty title lies
// over the control so that the engine finds no title there and draws none;
// the control keeps its own title (its name for assistive tools). As with
// the desktop's tooltips, a press hides it until the pointer has left.

import { veilOver } from './press-hides-tooltip';
import './window-tooltip.css';

const TIP_CLASS = 'window-tooltip';
// As long as the desktop's tooltips wait before they show.
export const TOOLTIP_DELAY_MS = 500;
// Between the control and its tooltip, and between the tooltip and the window's edges.
const GAP = 6;
const EDGE = 4;

export type TooltipSide = 'left' | 'right';

interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** Where a tooltip of `size` goes beside `anchor` within a window of `view`: its top-left corner. */
export function tooltipPlace(
  anchor: Box,
  size: { width: number; height: number },
  view: { width: number; height: number },
  side: TooltipSide,
): { left: number; top: number } {
  const rightOf = anchor.left + anchor.width + GAP;
  const leftOf = anchor.left - GAP - size.width;
  const fitsRight = rightOf + size.width <= view.width - EDGE;
  const fitsLeft = leftOf >= EDGE;
  let left = side === 'right' ? (fitsRight || !fitsLeft ? rightOf : leftOf) : fitsLeft || !fitsRight ? leftOf : rightOf;
  const top = anchor.top + anchor.height / 2 - size.height / 2;
  const clamp = (value: number, extent: number, room: number) => Math.max(EDGE, Math.min(value, room - EDGE - extent));
  left = clamp(left, size.width, view.width);
  return { left: Math.round(left), top: Math.round(clamp(top, size.height, view.height)) };
}

/** Svelte action: `use:windowTooltip={'right'}` on a control with a title. */
export function windowTooltip(node: HTMLElement, side: TooltipSide = 'right') {
  let current = side;
  let tip: HTMLElement | null = null;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let pressed = false;

  const unveil = veilOver(node);

  const hide = () => {
    clearTimeout(timer);
    timer = undefined;
    tip?.remove();
    tip = null;
  };
  const show = () => {
    hide();
    const text = node.title;
    if (!text || pressed || !node.isConnected) return;
    tip = document.createElement('div');
    tip.className = TIP_CLASS;
    tip.setAttribute('role', 'tooltip');
    tip.textContent = text;
    document.body.append(tip);
    const size = tip.getBoundingClientRect();
    const place = tooltipPlace(node.getBoundingClientRect(), size, { width: innerWidth, height: innerHeight }, current);
    tip.style.left = `${place.left}px`;
    tip.style.top = `${place.top}px`;
  };
  const enter = () => {
    clearTimeout(timer);
    timer = setTimeout(show, TOOLTIP_DELAY_MS);
  };
  const press = () => {
    pressed = true;
    hide();
  };
  const leave = () => {
    pressed = false;
    hide();
  };
  node.addEventListener('pointerenter', enter);
  node.addEventListener('pointerdown', press);
  node.addEventListener('pointerleave', leave);
  return {
    update(next: TooltipSide = 'right') {
      current = next;
    },
    destroy() {
      hide();
      unveil();
      node.removeEventListener('pointerenter', enter);
      node.removeEventListener('pointerdown', press);
      node.removeEventListener('pointerleave', leave);
    },
  };
}
