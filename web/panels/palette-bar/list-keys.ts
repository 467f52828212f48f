// An open popover list is worked from the keyboard too: the arrow keys, Home
// and End move the focus between its items (from its button as well),
// Escape closes it and gives the focus back to its button, and a focus that
// moves on to anything outside the list and its button closes it.

/** The item to focus after a key, from the focused one (-1: none); null when the key is not the list's. */
export function movedFocus(key: string, current: number, count: number): number | null {
  if (count === 0) return null;
  switch (key) {
    case 'ArrowDown':
      return current < 0 ? 0 : (current + 1) % count;
    case 'ArrowUp':
      return current < 0 ? count - 1 : (current - 1 + count) % count;
    case 'Home':
      return 0;
    case 'End':
      return count - 1;
    default:
      return null;
  }
}

export interface KeyboardListParts {
  /** The button that opened the list. */
  button: HTMLElement | null | undefined;
  /** The open list. */
  list: HTMLElement | null | undefined;
  close: () => void;
}

const ITEMS = 'button:not([disabled])';

/** Lets the open list take its keys; answers the remover. */
export function keyboardList({ button, list, close }: KeyboardListParts): () => void {
  if (!button || !list) return () => {};
  const items = () => [...list.querySelectorAll<HTMLElement>(ITEMS)];
  const onKey = (event: KeyboardEvent) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      close();
      button.focus();
      return;
    }
    const all = items();
    const next = movedFocus(event.key, all.indexOf(document.activeElement as HTMLElement), all.length);
    if (next === null) return;
    event.preventDefault();
    event.stopPropagation();
    all[next].focus();
  };
  // A focus that goes to nothing (a press on the list's own header) keeps it open.
  const onFocusOut = (event: FocusEvent) => {
    const to = event.relatedTarget;
    if (to instanceof Node && !list.contains(to) && !button.contains(to)) close();
  };
  for (const part of [button, list]) {
    part.addEventListener('keydown', onKey);
    part.addEventListener('focusout', onFocusOut);
  }
  return () => {
    for (const part of [button, list]) {
      part.removeEventListener('keydown', onKey);
      part.removeEventListener('focusout', onFocusOut);
    }
  };
}
