// @ts-check
// Style sheets of the toolkit declare their icon font in five formats for the
// sake of old browsers. The webview reads WOFF2 and loads only the first
// format it can use, so a @font-face that offers WOFF2 keeps only that, and
// the other four files are never built into the page.

const FONT_FACE = /@font-face\s*\{[^}]*\}/g;
const WOFF2_SOURCE = /url\([^)]*\)\s*format\(\s*(['"])woff2\1\s*\)/;
const SOURCE_DECLARATION = /\s*src\s*:[^;}]*;?/g;

/**
 * The style sheet with every @font-face that has a WOFF2 source reduced to it.
 * @param {string} css
 * @returns {string}
 */
export function woff2OnlyFontFaces(css) {
  return css.replace(FONT_FACE, (block) => {
    const woff2 = block.match(WOFF2_SOURCE);
    if (!woff2) return block;
    return block.replace(SOURCE_DECLARATION, '').replace('{', `{\n  src: ${woff2[0]};`);
  });
}

/** @returns {import('vite').Plugin} */
export function woff2OnlyPlugin() {
  return {
    name: 'kiv-woff2-only',
    enforce: 'pre',
    transform(code, id) {
      if (!/\.css($|\?)/.test(id)) return undefined;
      const reduced = woff2OnlyFontFaces(code);
      return reduced === code ? undefined : { code: reduced, map: null };
    },
  };
}
