import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { describe, expect, it } from 'vitest';
import { woff2OnlyFontFaces } from './font-formats.js';

// Sources of the font faces in force; a commented-out one is not built.
const fontFaceSources = (css: string) =>
  [...css.replace(/\/\*[\s\S]*?\*\//g, '').matchAll(/@font-face\s*\{[^}]*\}/g)].map((block) => [...block[0].matchAll(/url\(([^)]*)\)/g)].map((m) => m[1]));

describe('icon font formats', () => {
  it("reduces the toolkit's icon font to its WOFF2 file and keeps the rest of the sheet", () => {
    const require = createRequire(import.meta.url);
    const css = readFileSync(require.resolve('bpmn-js/dist/assets/bpmn-font/css/bpmn.css'), 'utf8');
    const reduced = woff2OnlyFontFaces(css);
    expect(fontFaceSources(reduced)).toEqual([["'../font/bpmn.woff2?44822120'"]]);
    expect(reduced).toMatch(/font-family: 'bpmn';\s+font-weight: normal;/);
    expect(reduced.replace(/@font-face\s*\{[^}]*\}/, '')).toBe(css.replace(/@font-face\s*\{[^}]*\}/, ''));
  });

  it.each([
    ['no WOFF2 source', "@font-face { font-family: x; src: url(a.woff) format('woff'), url(a.ttf) format('truetype'); }"],
    ['no font face', '.icon:before { content: "\\e800"; src: url(a.eot); }'],
  ])('leaves a sheet with %s as it is', (_, css) => {
    expect(woff2OnlyFontFaces(css)).toBe(css);
  });

  it('keeps the WOFF2 source of each font face, in either quoting', () => {
    const css =
      '@font-face{font-family:a;src:url(a.eot);src:url(a.woff2) format("woff2"),url(a.woff) format("woff")}' +
      "@font-face{font-family:b;src:url(b.woff) format('woff'),url(b.woff2) format('woff2')}";
    expect(fontFaceSources(woff2OnlyFontFaces(css))).toEqual([['a.woff2'], ['b.woff2']]);
  });
});
