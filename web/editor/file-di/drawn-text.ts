// The toolkit lays out a label line by line, shortening each line until it
// fits: its cost grows with about the 1.7th power of the text's length, so
// a name of a million characters never finished drawing. What is drawn of
// a text stops at a length no label shows whole anyway; the model and the
// file keep the text whole.

/** The most characters of one text that are drawn. */
export const DRAWN_TEXT_LIMIT = 300;

export const CUT_MARK = '\u2026';

export const isCut = (text: unknown): text is string => typeof text === 'string' && text.length > DRAWN_TEXT_LIMIT;

/** What is drawn of `text`: itself, or its start and a mark where it was cut. */
export function drawnText<T>(text: T): T | string {
  if (!isCut(text)) return text;
  let end = DRAWN_TEXT_LIMIT;
  // Never half of a character written as two code units.
  const last = text.charCodeAt(end - 1);
  if (last >= 0xd800 && last <= 0xdbff) end--;
  return text.slice(0, end) + CUT_MARK;
}
