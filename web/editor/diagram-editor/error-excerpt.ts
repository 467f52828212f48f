// A short, one-line form of an error's text. The XML reader's error quotes
// the text it could not read, which for a large file that is not XML is
// megabytes long: too much for a console line or a dialog.

/** The most of an error's text that an excerpt keeps. */
export const ERROR_EXCERPT_LIMIT = 300;

/**
 * The text as it is when it is short; otherwise its first line, cut to
 * `ERROR_EXCERPT_LIMIT` characters, with "…" where something was left out.
 */
export function errorExcerpt(error: string): string {
  if (error.length <= ERROR_EXCERPT_LIMIT) return error;
  const lineEnd = error.search(/[\r\n]/);
  const firstLine = (lineEnd < 0 ? error : error.slice(0, lineEnd)).trimEnd();
  // Counted in code points, so that no surrogate pair is split.
  const points = Array.from(firstLine.slice(0, 2 * ERROR_EXCERPT_LIMIT + 2));
  if (points.length <= ERROR_EXCERPT_LIMIT) return `${firstLine} \u2026`;
  return `${points.slice(0, ERROR_EXCERPT_LIMIT).join('')}\u2026`;
}
