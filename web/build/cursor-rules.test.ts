import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { describe, expect, it } from 'vitest';
import { LAYERS_TAKE_NO_CURSOR, narrowCursorRules } from './cursor-rules.js';

const rulesOf = (css: string) =>
  [...css.replace(/\/\*[\s\S]*?\*\//g, '').matchAll(/([^{}]+)\{([^{}]*)\}/g)].map((m) => ({
    selectors: m[1].trim().split(/\s*,\s*/),
    declarations: m[2].trim().replace(/\s+/g, ' '),
  }));
const declarationsOf = (css: string, selector: string) => rulesOf(css).find((rule) => rule.selectors.includes(selector))?.declarations;
const isCursorOnly = (declarations: string) => declarations.split(';').every((d) => !d.trim() || /^\s*cursor\s*:/.test(d));

describe("the toolkit's cursor rules", () => {
  const require = createRequire(import.meta.url);
  const css = readFileSync(require.resolve('bpmn-js/dist/assets/diagram-js.css'), 'utf8');
  const narrowed = narrowCursorRules(css);

  it('reach the page below the body and the parts of a marked element that take the pointer', () => {
    expect.soft(declarationsOf(narrowed, ':where(.djs-cursor-grabbing) > *')).toMatch(/cursor: grabbing;?$/);
    expect.soft(declarationsOf(narrowed, ':where(.djs-cursor-crosshair) .djs-hit-no-move')).toBe('cursor: crosshair;');
    for (const selector of ['.drop-ok:not(g)', '.drop-ok > .djs-hit', '.connect-ok .djs-resizer', '.drop-ok .djs-segment-dragger .djs-hit']) {
      expect.soft(declarationsOf(narrowed, selector), selector).toBe('cursor: default !important;');
    }
    expect.soft(declarationsOf(narrowed, '.drop-not-ok > .djs-hit')).toBe('cursor: not-allowed !important;');
    // Selectors that share a rule with a body class keep it.
    expect.soft(declarationsOf(narrowed, '.djs-resizer-n')).toBe('cursor: ns-resize;');
    expect(narrowed.endsWith(LAYERS_TAKE_NO_CURSOR)).toBe(true);
  });

  it('leave no cursor on the body itself nor on every element below a marked one, and every other rule as it was', () => {
    const cursorRules = rulesOf(narrowed).filter((rule) => isCursorOnly(rule.declarations));
    const selectors = cursorRules.flatMap((rule) => rule.selectors);
    expect(selectors.filter((s) => /^\.djs-cursor-[\w-]+$/.test(s) || /[^>] \*$/.test(s))).toEqual([]);
    const others = (sheet: string) => rulesOf(sheet).filter((rule) => !isCursorOnly(rule.declarations));
    expect(others(narrowed)).toEqual(others(css));
  });

  it.each([
    ['no cursor rule', '.a { color: red; }'],
    ['a cursor rule of a single element', '.x { cursor: pointer; }'],
    ['a body class that sets more than the cursor', '.djs-cursor-grab { cursor: grab; color: red; }'],
  ])('leave a sheet with %s as it is', (_, sheet) => {
    expect(narrowCursorRules(sheet)).toBe(sheet);
  });
});
