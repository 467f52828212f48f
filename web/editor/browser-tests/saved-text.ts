// Checks on a saved text that a conforming XML reader would make.

function parsed(xml: string): { document: Document; error: string | null } {
  const document = new DOMParser().parseFromString(xml, 'application/xml');
  const error = document.getElementsByTagName('parsererror')[0];
  return { document, error: error ? (error.textContent ?? 'parser error') : null };
}

/**
 * The parsed text, or an error naming what the engine's XML reader refused.
 * The engine's reader also refuses a namespace name that is not a valid
 * URI, which XML allows and a file may well carry: such a text is checked
 * again with every namespace declaration's value replaced.
 */
export function wellFormed(xml: string): Document {
  let result = parsed(xml);
  if (result.error && /is not a valid URI/.test(result.error)) {
    result = parsed(xml.replace(/(\sxmlns(?::[^\s=]+)?=)("[^"]*"|'[^']*')/g, '$1"urn:x"'));
  }
  if (result.error) throw new Error(`the saved text is not well-formed: ${result.error.slice(0, 300)}`);
  return result.document;
}
