// Kind colours are signed data, not checked values: where they are drawn, a
// text outside the colour format gives way to the drawer's own colour, so it
// can never reach a style as anything but a colour.

const KIND_COLOR = /^#[0-9a-fA-F]{6}$|^transparent$/;

export function isKindColor(value: unknown): value is string {
  return typeof value === 'string' && KIND_COLOR.test(value);
}

/** The kind's colour when it is well-formed, else the fallback. */
export function kindColorOr(value: unknown, fallback: string): string {
  return isKindColor(value) ? value : fallback;
}
