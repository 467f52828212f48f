// The reader passes over a document type declaration, and so does the
// writer: its entities are never expanded, and the next save writes the
// file without it.
import { lostWarning, type LostWarning } from './dropped-content';

/** Whether a document type declaration stands before the root element. */
function hasDoctype(text: string): boolean {
  let at = text.charCodeAt(0) === 0xfeff ? 1 : 0;
  // Only the declaration, comments, processing instructions and blanks come first.
  for (;;) {
    while (at < text.length && /\s/.test(text[at])) at++;
    const close = text.startsWith('<?', at) ? '?>' : text.startsWith('<!--', at) ? '-->' : undefined;
    if (!close) return /^<!DOCTYPE[\s>[]/.test(text.slice(at, at + 10));
    const end = text.indexOf(close, at + 2);
    if (end === -1) return false;
    at = end + close.length;
  }
}

/** A warning for the document type declaration of `text`, if it has one. */
export function doctypeWarning(text: unknown): LostWarning | undefined {
  if (typeof text !== 'string' || !hasDoctype(text)) return undefined;
  return lostWarning('the document type declaration is not kept', { kind: 'DOCTYPE' }, 1);
}
