import { set as setCursor, unset as unsetCursor } from 'diagram-js/lib/util/Cursor';
import { SCROLL_REST_MS } from '../../toolkit-services';
import { diagram } from '../diagrams';
import { openEditor } from '../editor-fixture';
import { equal, test, truthy } from '../harness';

// The toolkit rounds the view matrix, so positions agree to a fraction of a pixel.
const near = (a: number, b: number) => Math.abs(a - b) < 0.5;

test('zoom steps stop at 4 and at 0.2', async () => {
  const editor = await openEditor({ xml: diagram([{ id: 'T1' }]) });
  const canvas = editor.service('canvas');
  canvas.zoom(1);
  editor.component.zoomIn();
  truthy(Math.abs(canvas.zoom() - 1.16) < 0.01, `one step up: ${canvas.zoom()}`);
  for (let press = 0; press < 30; press++) editor.component.zoomIn();
  equal(canvas.zoom(), 4, 'upper bound');
  for (let press = 0; press < 60; press++) editor.component.zoomOut();
  equal(canvas.zoom(), 0.2, 'lower bound');
  editor.close();
});

test('zooming holds the top-left corner of the view', async () => {
  const editor = await openEditor({ xml: diagram([{ id: 'T1' }]) });
  const canvas = editor.service('canvas');
  canvas.zoom(1);
  canvas.scroll({ dx: -120, dy: -80 });
  const before = canvas.viewbox();
  editor.component.zoomIn();
  const after = canvas.viewbox();
  truthy(near(before.x, after.x) && near(before.y, after.y), `corner ${before.x},${before.y} -> ${after.x},${after.y}`);
  truthy(after.scale > before.scale, 'zoomed in');
  editor.close();
});

test('fitting the empty diagram shows its origin in the middle at 100 %', async () => {
  const editor = await openEditor();
  editor.component.fitViewport();
  const box = editor.service('canvas').viewbox();
  equal([box.scale, box.x, box.y], [1, -box.outer.width / 2, -box.outer.height / 2], 'viewbox');
  editor.close();
});

test('fitting a small diagram centres it without enlarging', async () => {
  const editor = await openEditor({ xml: diagram([{ id: 'T1' }]) });
  editor.service('canvas').zoom(0.5);
  editor.component.fitViewport();
  const box = editor.service('canvas').viewbox();
  const centreX = box.x + box.width / 2;
  const centreY = box.y + box.height / 2;
  truthy(box.scale === 1 && near(centreX, 150) && near(centreY, 140), `viewbox ${JSON.stringify(box)}`);
  editor.close();
});

test('the label editor has autocorrection, capitals and spell checking off', async () => {
  const editor = await openEditor({ xml: diagram([{ id: 'T1', attrs: 'name="Edit me"' }]) });
  editor.service('directEditing').activate(editor.element('T1'));
  const field = editor.host.querySelector('.djs-direct-editing-content')!;
  equal(
    ['autocorrect', 'autocapitalize', 'spellcheck'].map((name) => field.getAttribute(name)),
    ['off', 'off', 'false'],
    'label editor attributes',
  );
  editor.service('directEditing').cancel();
  editor.close();
});

// A layout of the page that met a change of the diagram's SVG and one of the
// context pads beside it had the engine lay the whole SVG out again: the
// editor's box and the pads' block stay out of the flow around them.
test('the editor fills its box out of the flow, and its context pads lie apart, where the toolkit places them', async () => {
  const editor = await openEditor({ xml: diagram([{ id: 'A' }, { id: 'B' }]) });
  try {
    const box = editor.host.firstElementChild!;
    equal(getComputedStyle(box).position, 'absolute', "the editor's box");
    const rect = (element: Element) => {
      const { left, top, width, height } = element.getBoundingClientRect();
      return [left, top, width, height].map(Math.round);
    };
    equal(rect(box), rect(editor.host), "the editor's box over the area it is given");
    const container = editor.service('canvas').getContainer();
    equal(getComputedStyle(container.querySelector('.djs-context-pad-parent')!).position, 'absolute', "the pads' block");
    for (const target of [editor.element('A'), [editor.element('A'), editor.element('B')]]) {
      editor.service('contextPad').open(target);
      // The toolkit places an opened pad in the next frame.
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      const pad = container.querySelector('.djs-context-pad.open') as HTMLElement;
      const origin = container.getBoundingClientRect();
      const padBox = pad.getBoundingClientRect();
      const placed = [Math.round(padBox.left - origin.left), Math.round(padBox.top - origin.top)];
      equal(placed, [Math.round(parseFloat(pad.style.left)), Math.round(parseFloat(pad.style.top))], 'pad in the container, where the toolkit put it');
      const gfx = editor.gfx('A').getBoundingClientRect();
      truthy(padBox.left >= gfx.right - 1 && padBox.top <= gfx.top + 1, `pad at the top right of A (${JSON.stringify([padBox.left, padBox.top, gfx.right, gfx.top])})`);
    }
  } finally {
    editor.close();
  }
});

test('the focused canvas draws no outline on its SVG', async () => {
  const editor = await openEditor({ xml: diagram([{ id: 'A' }]) });
  try {
    const svg = editor.service('canvas').getContainer().querySelector('svg')!;
    svg.focus();
    equal(document.activeElement, svg, 'focused');
    equal(getComputedStyle(svg).outlineStyle, 'none', 'outline of the focused SVG');
  } finally {
    editor.close();
  }
});

test("a tool's cursor and the drop feedback reach what takes the pointer, and leave the page's body and the drawn parts as they are", async () => {
  const xml = diagram([{ id: 'A' }, { id: 'Sub', type: 'subProcess' }]).replace('bpmnElement="Sub">', 'bpmnElement="Sub" isExpanded="true">');
  const editor = await openEditor({ xml });
  const canvas = editor.service('canvas');
  const root = canvas.getRootElement();
  const svg = canvas.getContainer().querySelector('svg')!;
  const parts = {
    svg,
    page: editor.host,
    'hit of A': editor.gfx('A').querySelector('.djs-hit')!,
    'inside of Sub': editor.gfx('Sub').querySelector('.djs-hit-no-move')!,
    'drawn part of A': editor.gfx('A').querySelector('.djs-visual > *')!,
  };
  const cursors = () => Object.fromEntries(Object.entries(parts).map(([name, part]) => [name, getComputedStyle(part).cursor]));
  const bodyCursor = getComputedStyle(document.body).cursor;
  // [state, set up, the cursor of svg, page, hit of A, inside of Sub]
  const cases: [string, () => void, string[]][] = [
    ['no tool', () => {}, ['auto', 'auto', 'move', 'auto']],
    ['a drag (grabbing)', () => setCursor('grabbing'), ['grabbing', 'grabbing', 'move', 'grabbing']],
    ['the lasso (crosshair)', () => setCursor('crosshair'), ['crosshair', 'crosshair', 'move', 'crosshair']],
    // The element under the pointer is the drop target and carries its own
    // marker: the root's marker shows on the canvas's SVG.
    ['a drop on the root', () => canvas.addMarker(root, 'drop-ok'), ['default', 'auto', 'move', 'auto']],
    ['a drag over the root', () => (setCursor('grabbing'), canvas.addMarker(root, 'drop-ok')), ['default', 'grabbing', 'move', 'grabbing']],
    ['a connection the root refuses', () => canvas.addMarker(root, 'connect-not-ok'), ['not-allowed', 'auto', 'move', 'auto']],
    ['a drop that A refuses', () => canvas.addMarker(editor.element('A'), 'drop-not-ok'), ['auto', 'auto', 'not-allowed', 'auto']],
    ['a drop into Sub', () => (setCursor('grabbing'), canvas.addMarker(editor.element('Sub'), 'drop-ok')), ['grabbing', 'grabbing', 'move', 'default']],
  ];
  try {
    for (const [state, setUp, [onSvg, onPage, onHit, inside]] of cases) {
      setUp();
      equal(cursors(), { svg: onSvg, page: onPage, 'hit of A': onHit, 'inside of Sub': inside, 'drawn part of A': 'auto' }, `cursors with ${state}`);
      equal(getComputedStyle(document.body).cursor, bodyCursor, `the body's cursor with ${state}`);
      unsetCursor();
      for (const marker of ['drop-ok', 'connect-not-ok']) canvas.removeMarker(root, marker);
      canvas.removeMarker(editor.element('A'), 'drop-not-ok');
      canvas.removeMarker(editor.element('Sub'), 'drop-ok');
    }
  } finally {
    unsetCursor();
    editor.close();
  }
});

// Steps of the mouse wheel over the canvas, as the engine delivers them.
function wheel(canvas: any, steps: number, deltaY = 40): void {
  const svg = canvas.getContainer().querySelector('svg')!;
  for (let step = 0; step < steps; step++) {
    svg.dispatchEvent(new WheelEvent('wheel', { deltaY, deltaMode: 0, bubbles: true, cancelable: true }));
  }
}

const rested = () => new Promise((resolve) => setTimeout(resolve, SCROLL_REST_MS + 100));
const topOf = (element: Element) => element.getBoundingClientRect().top;

// A drag of the canvas with the pointer: a press on the canvas, moves of the
// document's pointer, a release.
function dragCanvas(editor: any, canvas: any, dy: number, release = true): () => void {
  const svg = canvas.getContainer().querySelector('svg')!;
  const box = canvas.getContainer().getBoundingClientRect();
  const [x, y] = [box.left + 20, box.top + box.height / 2];
  const pointer = (type: string, at: number) =>
    new MouseEvent(type, { clientX: x, clientY: at, button: 0, bubbles: true, cancelable: true, view: window });
  canvas.focus();
  const press = pointer('mousedown', y);
  svg.dispatchEvent(press);
  editor.service('eventBus').fire('element.mousedown', { element: canvas.getRootElement(), originalEvent: press });
  for (const share of [1 / 3, 2 / 3, 1]) document.dispatchEvent(pointer('mousemove', y + dy * share));
  const up = () => document.dispatchEvent(pointer('mouseup', y + dy));
  if (release) up();
  return up;
}

// A change of the view's transform has the engine lay every text out again;
// the wheel's steps and the moves of a drag of the canvas move the drawing
// on the screen, and whatever reads the view sees it moved. The move becomes
// the view's transform only when the view is changed otherwise.
test('steps of the wheel and drags of the canvas move the drawing at once, all that reads the view sees it moved, and the view is laid out again only when changed otherwise', async () => {
  // [the steps, each 60 px up on the screen]
  const moves: [string, (editor: any, canvas: any) => void][] = [
    // The toolkit moves the view by three quarters of the wheel's delta.
    ['two steps of the wheel', (_editor, canvas) => wheel(canvas, 2)],
    ['a drag of the canvas', (editor, canvas) => dragCanvas(editor, canvas, -60)],
  ];
  // [how the steps end, the end, how much further the view has moved, whether the view's transform takes the move]
  const endings: [string, (canvas: any) => unknown, number, boolean][] = [
    ['they rest', () => rested(), 0, false],
    ['the view is read', (canvas) => canvas.viewbox(), 0, false],
    ['the view is scrolled', (canvas) => canvas.scroll({ dx: 0, dy: -10 }), 10, true],
    ['the view is zoomed', (canvas) => canvas.zoom(1, { x: 0, y: 0 }), 0, true],
  ];
  for (const [made, move] of moves) {
    for (const [ending, end, further, transformed] of endings) {
      const editor = await openEditor({ xml: diagram([{ id: 'A' }, { id: 'B' }]) });
      const when = `${made}, once ${ending}`;
      try {
        const canvas = editor.service('canvas');
        canvas.zoom(1);
        const viewport = canvas.getContainer().querySelector('.viewport')!;
        const transform = viewport.getAttribute('transform');
        const { x, y } = canvas.viewbox();
        const top = topOf(editor.gfx('A'));
        const svg = canvas.getContainer().querySelector('svg')!;
        const svgTop = () => svg.getBoundingClientRect().top;
        const svgTopAtRest = svgTop();
        move(editor, canvas);
        truthy(near(topOf(editor.gfx('A')), top - 60), `A moved on the screen at once, ${made}: ${top} -> ${topOf(editor.gfx('A'))}`);
        equal(viewport.getAttribute('transform'), transform, `the view's transform during ${made}`);
        await end(canvas);
        const box = canvas.viewbox();
        truthy(near(box.x, x) && near(box.y, y + 60 + further), `the view scrolled, ${when}: ${y} -> ${box.y}`);
        truthy(near(topOf(editor.gfx('A')), top - 60 - further), `A where the view shows it, ${when}`);
        // Where the toolkit puts A on the screen, from the view it reads.
        const placed = canvas.getContainer().getBoundingClientRect().top + (editor.element('A').y - box.y) * box.scale;
        truthy(near(placed, topOf(editor.gfx('A'))), `the view read and the screen agree, ${when}: ${placed}, ${topOf(editor.gfx('A'))}`);
        if (transformed) {
          truthy(viewport.getAttribute('transform') !== transform, `the view's transform took the move, ${when}`);
          truthy(near(svgTop(), svgTopAtRest), `the SVG back in its place, ${when}`);
        } else {
          equal(viewport.getAttribute('transform'), transform, `the view's transform, ${when}`);
          truthy(near(svgTop(), svgTopAtRest - 60), `the SVG still moved, ${when}`);
        }
      } finally {
        editor.close();
      }
    }
  }
});

test('a drag of the canvas tells those who show things over the view once, when the pointer is released, however long it rests before, and leaves the view\'s transform', async () => {
  const editor = await openEditor({ xml: diagram([{ id: 'A' }]) });
  try {
    const canvas = editor.service('canvas');
    canvas.zoom(1);
    const viewport = canvas.getContainer().querySelector('.viewport')!;
    const transform = viewport.getAttribute('transform');
    const top = topOf(editor.gfx('A'));
    const told: number[] = [];
    editor.service('eventBus').on('canvas.viewbox.changed', ({ viewbox }: any) => told.push(viewbox.y));
    const { y } = canvas.viewbox();
    const release = dragCanvas(editor, canvas, -60, false);
    await rested();
    await rested();
    equal(told, [], 'told while the pointer is held');
    truthy(near(topOf(editor.gfx('A')), top - 60), 'A where the drag moved it');
    release();
    await rested();
    truthy(told.length === 1 && near(told[0], y + 60), `told once released, of the moved view: ${told}`);
    equal(viewport.getAttribute('transform'), transform, "the view's transform once released");
    truthy(near(topOf(editor.gfx('A')), top - 60), 'A where the drag left it');
  } finally {
    editor.close();
  }
});

test('what a step of the wheel brings into the view is there to see and to point at before the wheel rests', async () => {
  const tasks = Array.from({ length: 8 }, (_, index) => ({ id: `T${index}` }));
  const editor = await openEditor({ xml: diagram(tasks, [], '', 1) });
  try {
    const canvas = editor.service('canvas');
    const { outer } = canvas.viewbox();
    canvas.viewbox({ x: 0, y: 0, width: outer.width, height: outer.height });
    const container = canvas.getContainer().getBoundingClientRect();
    const below = editor.gfx('T7').getBoundingClientRect();
    truthy(below.top > container.bottom, `T7 starts below the view (${below.top} > ${container.bottom})`);
    // One step that brings T7's middle to the middle of the view.
    const distance = below.top + below.height / 2 - (container.top + container.height / 2);
    wheel(canvas, 1, distance / 0.75);
    const shown = editor.gfx('T7').getBoundingClientRect();
    const under = document.elementFromPoint(shown.left + shown.width / 2, shown.top + shown.height / 2);
    equal(under?.closest('[data-element-id]')?.getAttribute('data-element-id'), 'T7', 'what is under the pointer at the middle of the view');
    await rested();
    const settled = editor.gfx('T7').getBoundingClientRect();
    truthy(near(settled.top, shown.top) && near(settled.left, shown.left), `T7 stays where the step showed it (${shown.top} -> ${settled.top})`);
    // The SVG reaches past the view; the container clips it but never
    // scrolls (a focused field would otherwise move the drawing away from
    // where the toolkit places it).
    const box = canvas.getContainer();
    box.scrollTop = 500;
    box.scrollLeft = 500;
    equal([box.scrollTop, box.scrollLeft], [0, 0], "the canvas's container's scroll");
  } finally {
    editor.close();
  }
});

test('at a step of the wheel a label being edited is finished and the context pad moves with its element', async () => {
  const editor = await openEditor({ xml: diagram([{ id: 'A', attrs: 'name="Old"' }, { id: 'B' }]) });
  try {
    const canvas = editor.service('canvas');
    canvas.zoom(1);
    const frames = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const padGap = () => topOf(canvas.getContainer().querySelector('.djs-context-pad.open')!) - topOf(editor.gfx('B'));
    // Where the toolkit places B's pad with nothing moved.
    editor.service('contextPad').open(editor.element('B'));
    await frames();
    const placed = padGap();
    editor.service('contextPad').close();
    const directEditing = editor.service('directEditing');
    directEditing.activate(editor.element('A'));
    (editor.host.querySelector('.djs-direct-editing-content') as HTMLElement).innerText = 'New';
    wheel(canvas, 1);
    truthy(!directEditing.isActive(), 'the label editor is closed');
    equal(editor.element('A').businessObject.name, 'New', "the edited label's text is kept");

    editor.service('contextPad').open(editor.element('B'));
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const pad = canvas.getContainer().querySelector('.djs-context-pad.open')!;
    const gap = () => topOf(pad) - topOf(editor.gfx('B'));
    const before = gap();
    // Opened while the drawing is moved by the first step.
    truthy(near(before, placed), `the pad opened during the steps lies beside B as one opened at rest: ${placed} -> ${before}`);
    wheel(canvas, 3);
    truthy(near(gap(), before), `the pad keeps its place beside B while the wheel turns: ${before} -> ${gap()}`);
    await rested();
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    truthy(near(gap(), before), `and once the wheel has rested: ${before} -> ${gap()}`);
    // The drawing is still moved by the first flick; a second one moves the pad from where it was placed.
    wheel(canvas, 2);
    truthy(near(gap(), before), `the pad keeps its place beside B while the wheel turns again: ${before} -> ${gap()}`);
    await rested();
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    truthy(near(gap(), before), `and once it has rested again: ${before} -> ${gap()}`);
  } finally {
    editor.close();
  }
});
