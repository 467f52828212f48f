// The page's font stack, and the same stack without the families this
// system does not have.
//
// For every size and weight a text is drawn at, the engine asks the
// system's font configuration for each family of the stack in turn, and a
// family the system lacks costs that search all the same: on a desktop
// without the three named families, a third of the page's first layout
// (about 170 ms) went on them, and every scale the diagram's texts are
// drawn at asked again. The families the system has are found once, at
// start, and the page's style rules take the stack as `--kiv-font-stack`.
// A family the system lacks was passed over anyway, so the page shows the
// very same font.

/** The stack's families before its generic one, as the style rules name them. */
export const NAMED_FAMILIES = ['-apple-system', 'BlinkMacSystemFont', '"Segoe UI"'] as const;
const GENERIC_FAMILY = 'sans-serif';
export const FULL_FONT_STACK = [...NAMED_FAMILIES, GENERIC_FAMILY].join(', ');
export const FONT_STACK_PROPERTY = '--kiv-font-stack';

/** Whether the system draws text in `family` (as a style rule names it). */
export type FamilyProbe = (family: string) => boolean;

/** The stack without the named families the probe does not find. */
export function availableStack(has: FamilyProbe): string {
  return [...NAMED_FAMILIES.filter((family) => has(family)), GENERIC_FAMILY].join(', ');
}

// Wide and narrow glyphs at a large size: a family that is there draws
// them at another width than at least one of two unlike generic families.
const SAMPLE = 'mmmmmmmmmwwwwwlli1|WQ@#';
const PROBE_SIZE = '72px';

/** Tells a family apart by the width it draws a sample at, in the page's own text engine. */
export function canvasFamilyProbe(): FamilyProbe | null {
  let context: CanvasRenderingContext2D | null;
  try {
    context = document.createElement('canvas').getContext('2d');
  } catch {
    return null;
  }
  if (!context) return null;
  const widthIn = (families: string) => {
    context.font = `${PROBE_SIZE} ${families}`;
    return context.measureText(SAMPLE).width;
  };
  const generics = ['monospace', 'serif'].map((generic) => [generic, widthIn(generic)] as const);
  return (family) => generics.some(([generic, width]) => widthIn(`${family}, ${generic}`) !== width);
}

let resolved: string | undefined;

/**
 * The stack the page draws its texts in: worked out once, and set on the
 * document's root for the style rules. Where the page cannot measure text
 * it is the whole stack, and the style rules keep their own.
 */
export function pageFontStack(probe: () => FamilyProbe | null = canvasFamilyProbe): string {
  if (resolved !== undefined) return resolved;
  const has = typeof document === 'undefined' ? null : probe();
  resolved = has ? availableStack(has) : FULL_FONT_STACK;
  if (has) document.documentElement.style.setProperty(FONT_STACK_PROPERTY, resolved);
  return resolved;
}

/** Forgets the stack worked out, for tests. */
export function forgetPageFontStack(): void {
  resolved = undefined;
  if (typeof document !== 'undefined') document.documentElement.style.removeProperty(FONT_STACK_PROPERTY);
}
