// Characters that XML 1.0 cannot carry, not even as a character reference:
// the C0 controls other than tab, line feed and carriage return, U+FFFE,
// U+FFFF and surrogates that are not half of a pair. A text holding one is
// not well-formed, so such characters are dropped wherever text enters the
// model and again when a file is written.
//
// Every value read and the whole written text pass through here. A pattern
// with look-around runs in the engine's slow regular-expression interpreter
// (tens of milliseconds over a large diagram's text), so one plain character
// class finds where such a character may be, and the pairing of surrogates
// is checked only there.
const CANDIDATE = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uD800-\uDFFF\uFFFE\uFFFF]/;
const CANDIDATES = new RegExp(CANDIDATE.source, 'g');

const isHighSurrogate = (code: number) => code >= 0xd800 && code <= 0xdbff;
const isLowSurrogate = (code: number) => code >= 0xdc00 && code <= 0xdfff;

/**
 * The text with every character XML cannot carry replaced by what
 * `replacement` answers for it; a surrogate pair is kept as it is.
 */
function replaceForbidden(text: string, replacement: (found: string) => string): string {
  if (!CANDIDATE.test(text)) return text;
  let result = '';
  let kept = 0;
  CANDIDATES.lastIndex = 0;
  for (let match = CANDIDATES.exec(text); match; match = CANDIDATES.exec(text)) {
    const at = match.index;
    if (isHighSurrogate(text.charCodeAt(at)) && isLowSurrogate(text.charCodeAt(at + 1))) {
      CANDIDATES.lastIndex = at + 2;
      continue;
    }
    result += text.slice(kept, at) + replacement(match[0]);
    kept = at + 1;
  }
  return kept === 0 ? text : result + text.slice(kept);
}

/** The text without the characters XML cannot carry. */
export function dropForbiddenCharacters(text: string): string {
  return replaceForbidden(text, () => '');
}

export const hasForbiddenCharacters = (text: string): boolean => dropForbiddenCharacters(text) !== text;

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

/** The writer's text with the stand-ins as references and nothing XML cannot carry. */
export function finishWrittenText(text: string): string {
  return replaceForbidden(text, (found) => (found === CARRIAGE_RETURN_MARK ? '&#13;' : found === TAB_MARK ? '&#9;' : ''));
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
