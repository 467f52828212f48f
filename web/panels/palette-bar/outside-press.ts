// Popovers close on a mouse press outside them. The press is heard in the
// window's capture phase, before the page handles it, so a press that
// starts something else both closes the popover and does its own work.

export type InsideNodes = () => readonly (Node | null | undefined)[];

/** Calls `close` on every mouse press outside the given nodes; answers the remover. */
export function onOutsidePress(target: EventTarget, inside: InsideNodes, close: () => void): () => void {
  const listener = (event: Event) => {
    const pressed = event.target instanceof Node ? event.target : null;
    if (pressed && inside().some((node) => node?.contains(pressed))) return;
    close();
  };
  target.addEventListener('mousedown', listener, true);
  return () => target.removeEventListener('mousedown', listener, true);
}

export interface PopoverPlace {
  top: number;
  left: number;
}

/** Beside an area: level with its top, 8 px right of its right edge. */
export function besideRight(area: Element): PopoverPlace {
  const rect = area.getBoundingClientRect();
  return { top: rect.top, left: rect.right + 8 };
}

/** Below a button, 6 px down, at its horizontal middle (the popover centres itself). */
export function belowCentre(button: Element): PopoverPlace {
  const rect = button.getBoundingClientRect();
  return { top: rect.bottom + 6, left: rect.left + rect.width / 2 };
}
