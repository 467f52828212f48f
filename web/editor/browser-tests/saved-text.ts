// Checks on a saved text that a conforming XML reader would make.

/** The parsed document, or an error naming what the engine's XML reader refused. */
export function wellFormed(xml: string): Document {
  const document = new DOMParser().parseFromString(xml, 'application/xml');
  const error = document.getElementsByTagName('parsererror')[0];
  if (error) throw new Error(`the saved text is not well-formed: ${error.textContent?.slice(0, 300)}`);
  return document;
}
