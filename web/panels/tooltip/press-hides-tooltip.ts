// A control's tooltip (its title) would cover what its press just opened
// below it: the list under a quick-bar button, the button under an activity
// button. The title is taken away while the pointer that pressed stays on
// the control, so the tooltip hides and does not come back; it returns once
// the pointer has left, for the next time it enters.

/** Svelte action: `use:pressHidesTooltip` on a control with a title. */
export function pressHidesTooltip(node: HTMLElement) {
  let held: string | null = null;
  const press = () => {
    if (held !== null || !node.hasAttribute('title')) return;
    held = node.getAttribute('title');
    node.removeAttribute('title');
  };
  const leave = () => {
    if (held === null) return;
    // A title set anew meanwhile is the newer one.
    if (!node.hasAttribute('title')) node.setAttribute('title', held);
    held = null;
  };
  node.addEventListener('pointerdown', press);
  node.addEventListener('pointerleave', leave);
  return {
    destroy() {
      node.removeEventListener('pointerdown', press);
      node.removeEventListener('pointerleave', leave);
    },
  };
}
