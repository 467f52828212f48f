// A control's tooltip (its title) would cover what its press just opened
// below it: the list under a quick-bar button, the button under an activity
// button. After a press, an empty veil with an empty title lies over the
// control while the pointer stays on it: the engine takes the tooltip from
// the innermost element with a title, so it finds none and the tooltip
// hides and does not come back. The control keeps its own title (and with
// it its name for assistive tools); the veil goes once the pointer has left,
// so the tooltip shows again the next time it enters.

const VEIL_CLASS = 'tooltip-veil';

/** Lays an empty veil with an empty title over the control; answers what takes it away. */
export function veilOver(node: HTMLElement): () => void {
  const veil = document.createElement('span');
  veil.className = VEIL_CLASS;
  veil.title = '';
  veil.setAttribute('aria-hidden', 'true');
  veil.style.cssText = 'position: absolute; inset: 0; border-radius: inherit;';
  // The veil covers the control: it needs the control as its containing block.
  const position = getComputedStyle(node).position;
  const placedPosition = !position || position === 'static' ? node.style.position : null;
  if (placedPosition !== null) node.style.position = 'relative';
  node.append(veil);
  return () => {
    veil.remove();
    if (placedPosition !== null) node.style.position = placedPosition;
  };
}

/** Svelte action: `use:pressHidesTooltip` on a control with a title. */
export function pressHidesTooltip(node: HTMLElement) {
  let unveil: (() => void) | null = null;
  const press = () => {
    unveil ??= veilOver(node);
  };
  const leave = () => {
    unveil?.();
    unveil = null;
  };
  node.addEventListener('pointerdown', press);
  node.addEventListener('pointerleave', leave);
  return {
    destroy() {
      leave();
      node.removeEventListener('pointerdown', press);
      node.removeEventListener('pointerleave', leave);
    },
  };
}
