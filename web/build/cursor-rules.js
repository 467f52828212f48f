// @ts-check
// The toolkit shows a drag's or a tool's cursor with a class on the document's
// body (`djs-cursor-grabbing` and the like), and the drop and connect feedback
// with marker classes whose rules reach every element below the marked one
// (`.drop-ok *`). In the webview a change of the body's style restyles the
// whole document and lays every text out again, and a cursor that the drawing
// inherits restyles each of its elements: at 3,000 tasks each drag began and
// ended with about a second of frozen window.
//
// The cursor is only ever seen where an element takes the pointer, and the
// drawn parts of the diagram never do (the toolkit gives them no pointer
// events). So the toolkit's cursor rules are rewritten to reach only what can
// show them:
//   - a body cursor class sets the cursor on the body's children, at no
//     specificity, so that they and all the page inherit it as before while
//     the body's own style stays as it is;
//   - the diagram's layers take no cursor from above, so a mode's cursor stops
//     at the canvas's SVG, and reaches the hit areas that have no cursor of
//     their own (the insides of pools and subprocesses) by a rule of its own;
//   - a marker's rule for everything below the marked element reaches the
//     parts that take the pointer: the marked element's own hit areas, and
//     below it the resize handles and the handles of connections, and its
//     rule for the marked element itself leaves out SVG groups, which take no
//     pointer. The toolkit marks the root on the SVG and on the root's layer;
//     an element under the pointer is the drop target itself and carries its
//     own marker, so the root's marker needs no rule for every hit area below.

const RULE = /([^{}]+)\{([^{}]*)\}/g;
const COMMENT = /\/\*[\s\S]*?\*\//g;
const CURSOR_ONLY = /^(\s*cursor\s*:[^;]*;?)+\s*$/;
const BODY_CURSOR_CLASS = /^\.djs-cursor-[\w-]+$/;
const BELOW_MARKER = /^(\.[\w-]+) \*$/;

/** What stops the cursor of the page above from reaching the drawing. */
export const LAYERS_TAKE_NO_CURSOR = '\n.djs-container > svg > * {\n  cursor: auto;\n}\n';

/**
 * @param {string} selector
 * @param {Set<string>} markers the classes whose rule also reaches below them
 * @returns {string[]}
 */
function narrowed(selector, markers) {
  if (BODY_CURSOR_CLASS.test(selector)) return [`:where(${selector}) > *`, `:where(${selector}) .djs-hit-no-move`];
  const marker = BELOW_MARKER.exec(selector);
  if (marker) {
    const m = marker[1];
    return [`${m} > .djs-hit`, `${m} .djs-resizer`, `${m} .djs-bendpoint .djs-hit`, `${m} .djs-segment-dragger .djs-hit`];
  }
  if (markers.has(selector)) return [`${selector}:not(g)`];
  return [selector];
}

/**
 * The toolkit's style sheet with its cursor rules narrowed as above; a sheet
 * without such rules comes back as it is.
 * @param {string} css
 * @returns {string}
 */
export function narrowCursorRules(css) {
  const out = css.replace(RULE, (rule, selectors, declarations) => {
    if (!CURSOR_ONLY.test(declarations.replace(COMMENT, ''))) return rule;
    const list = selectors.replace(COMMENT, '').trim().split(/\s*,\s*/);
    const markers = new Set(list.flatMap((s) => BELOW_MARKER.exec(s)?.[1] ?? []));
    const rewritten = list.flatMap((s) => narrowed(s, markers));
    if (rewritten.join() === list.join()) return rule;
    const lead = /^(\s|\/\*[\s\S]*?\*\/)*/.exec(selectors)?.[0] ?? '';
    return `${lead}${rewritten.join(',\n')} {${declarations}}`;
  });
  return out === css ? css : out + LAYERS_TAKE_NO_CURSOR;
}

/** @returns {import('vite').Plugin} */
export function cursorRulesPlugin() {
  return {
    name: 'kiv-cursor-rules',
    enforce: 'pre',
    transform(code, id) {
      if (!/[\\/]diagram-js\.css($|\?)/.test(id)) return undefined;
      const narrowedCss = narrowCursorRules(code);
      return narrowedCss === code ? undefined : { code: narrowedCss, map: null };
    },
  };
}
