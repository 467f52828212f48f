// Characters that XML 1.0 cannot carry, not even as a character reference:
// the C0 controls other than tab, line feed and carriage return, U+FFFE,
// U+FFFF and surrogates that are not half of a pair. A text holding one is
// not well-formed, so such characters are dropped wherever text enters the
// model and again when a file is written.
const FORBIDDEN_SOURCE =
  '[\\u0000-\\u0008\\u000B\\u000C\\u000E-\\u001F\\uFFFE\\uFFFF]|[\\uD800-\\uDBFF](?![\\uDC00-\\uDFFF])|(?<![\\uD800-\\uDBFF])[\\uDC00-\\uDFFF]';

const FORBIDDEN = new RegExp(FORBIDDEN_SOURCE, 'g');
const HAS_FORBIDDEN = new RegExp(FORBIDDEN_SOURCE);

/** The text without the characters XML cannot carry. */
export function dropForbiddenCharacters(text: string): string {
  return HAS_FORBIDDEN.test(text) ? text.replace(FORBIDDEN, '') : text;
}

export const hasForbiddenCharacters = (text: string): boolean => HAS_FORBIDDEN.test(text);

/**
 * The writer turns a line feed followed by a carriage return into one line
 * feed, leaves other carriage returns and tabs raw (which an XML reader
 * reads as a line feed and a blank), and drops nothing. Values are handed to
 * it with these two characters as stand-ins that a file cannot hold, and its
 * text gets them back as character references.
 */
export const CARRIAGE_RETURN_MARK = '\uFFFF';
export const TAB_MARK = '\uFFFE';

/** A value as the writer is to see it; `attribute` values keep tabs too. */
export function markedForWriter(text: string, attribute: boolean): string {
  const clean = dropForbiddenCharacters(text);
  if (!clean.includes('\r') && !(attribute && clean.includes('\t'))) return clean;
  const marked = clean.replace(/\r/g, CARRIAGE_RETURN_MARK);
  return attribute ? marked.replace(/\t/g, TAB_MARK) : marked;
}

const WRITTEN_FIXES = new RegExp(`${FORBIDDEN_SOURCE}`, 'g');

/** The writer's text with the stand-ins as references and nothing XML cannot carry. */
export function finishWrittenText(text: string): string {
  return text.replace(WRITTEN_FIXES, (found) =>
    found === CARRIAGE_RETURN_MARK ? '&#13;' : found === TAB_MARK ? '&#9;' : '',
  );
}

const ATTRIBUTE_REFERENCES: Record<string, string> = {
  '&': '&#38;',
  '<': '&#60;',
  '>': '&#62;',
  '"': '&#34;',
  "'": '&#39;',
  '\n': '&#10;',
  '\r': '&#13;',
  '\t': '&#9;',
};

/** An attribute value as the file holds it, every character coming back as it was. */
export function escapeAttributeValue(value: string): string {
  return dropForbiddenCharacters(value).replace(/[&<>"'\n\r\t]/g, (found) => ATTRIBUTE_REFERENCES[found]);
}
