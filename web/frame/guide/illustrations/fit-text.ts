// The guide's texts are laid out for a width; the font the page's font list
// resolves to may draw them wider. Each text is measured once it is in the
// document, before it is first painted, and a text wider than its room is
// drawn at exactly the room's width; a text that fits keeps its own width.

interface MeasurableText {
  getComputedTextLength?(): number;
  setAttribute(name: string, value: string): void;
  removeAttribute(name: string): void;
}

/** The width to draw a text at: its room when it is wider, else none (its own). */
export function fittedWidth(natural: number, room: number): number | null {
  return natural > room ? room : null;
}

/** Svelte action: `use:fitText={room}`, in the picture's units. */
export function fitText(node: MeasurableText, room: number) {
  const fit = (to: number) => {
    node.removeAttribute('textLength');
    node.removeAttribute('lengthAdjust');
    const natural = node.getComputedTextLength?.() ?? 0;
    const width = fittedWidth(natural, to);
    if (width === null) return;
    node.setAttribute('textLength', String(width));
    node.setAttribute('lengthAdjust', 'spacingAndGlyphs');
  };
  fit(room);
  return { update: fit };
}
