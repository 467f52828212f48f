// Shortens a kind name that would run past the task's right border, with an
// ellipsis, to what fits the room given. Widths come from a measuring
// function; each name and room is measured once and remembered, since a
// diagram shows few kinds on many tasks of the same width.

/** Width in pixels of a text in the name's font, or undefined when it cannot be measured. */
export type MeasureText = (text: string) => number | undefined;

const ELLIPSIS = '\u2026';

function characters(text: string): string[] {
  if (typeof Intl !== 'undefined' && 'Segmenter' in Intl) {
    return [...new Intl.Segmenter(undefined, { granularity: 'grapheme' }).segment(text)].map((part) => part.segment);
  }
  return Array.from(text);
}

export class NameFit {
  private readonly fitted = new Map<string, string>();

  constructor(private readonly measure: MeasureText) {}

  /** The name as it fits the room; an unknown room (not finite) keeps it whole. */
  fit(name: string, room: number): string {
    if (!Number.isFinite(room)) return name;
    const key = `${room}\u0000${name}`;
    let shown = this.fitted.get(key);
    if (shown === undefined) {
      shown = this.shorten(name, room);
      this.fitted.set(key, shown);
    }
    return shown;
  }

  private shorten(name: string, room: number): string {
    const full = this.measure(name);
    if (full === undefined || full <= room) return name;
    const parts = characters(name);
    // The longest start that fits with the ellipsis; none at all may fit.
    let low = 0;
    let high = parts.length - 1;
    while (low < high) {
      const middle = Math.ceil((low + high) / 2);
      const width = this.measure(parts.slice(0, middle).join('').trimEnd() + ELLIPSIS) ?? Infinity;
      if (width <= room) low = middle;
      else high = middle - 1;
    }
    if (low === 0) return (this.measure(ELLIPSIS) ?? Infinity) <= room ? ELLIPSIS : '';
    return parts.slice(0, low).join('').trimEnd() + ELLIPSIS;
  }
}

/** Measures in the page's own text engine, without laying out the page. */
export function canvasMeasure(font: string): MeasureText {
  let context: CanvasRenderingContext2D | null | undefined;
  return (text) => {
    if (context === undefined) {
      try {
        context = document.createElement('canvas').getContext('2d');
      } catch {
        context = null;
      }
      if (context) context.font = font;
    }
    return context ? context.measureText(text).width : undefined;
  };
}
