// A one-line input drops the line breaks of the text it is given, and its
// next input event hands the text back without them. A name broken over
// lines on the canvas (Shift+Enter) is shown and kept in a box of lines.
const LINE_BREAK = /\r\n|\r|\n/;

export function holdsLineBreak(value: unknown): boolean {
  return typeof value === 'string' && LINE_BREAK.test(value);
}

/** As many rows as the text has lines. */
export function rowsFor(value: unknown): number {
  return typeof value === 'string' ? value.split(LINE_BREAK).length : 1;
}
