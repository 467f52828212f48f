// The canvas with real pointer and keys through the X server: the palette
// bar's four tools (each button clicked, then the canvas pressed, dragged and
// released as a user would), drags that must select no text, and the
// toolkit's search box.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import {
  launchWithDiagram,
  pointerStepsSeen,
  pressKeysAt,
  viewportOrigin,
  waitFor,
} from './harness.mjs';
import { tasksDiagram } from './screen-support.mjs';

const SHOTS = process.env.KIV_TEST_SHOTS;

// Three tasks: A and B side by side, C below A.
const TASK = (id, x, y) => ({ id, x, y });
const TASKS = [TASK('Task_A', 300, 150), TASK('Task_B', 520, 150), TASK('Task_C', 300, 380)];
const DIAGRAM = tasksDiagram(TASKS.map((t) => ({ ...t, name: t.id.slice(-1) })));

function shot(desktop, name) {
  if (!SHOTS) return;
  spawnSync('import', ['-display', desktop.display, '-window', 'root', join(SHOTS, `${name}.png`)]);
}

describe('the canvas with real pointer and keys', () => {
  let desktop;
  let app;
  let session;
  let origin;
  const file = () => join(desktop.home, 'tools.kiv');

  // A point of the page in screen coordinates, rounded.
  const screen = ({ x, y }) => `${Math.round(origin.x + x)},${Math.round(origin.y + y)}`;
  const rectOf = (css) =>
    session.execute(
      `const r = document.querySelector(arguments[0]).getBoundingClientRect();
       return { x: r.x, y: r.y, width: r.width, height: r.height };`,
      [css],
    );
  const centreOf = async (css) => {
    const r = await rectOf(css);
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  };
  const shapeCss = (id) => `.djs-shape[data-element-id="${id}"]`;
  // A shape's place in the diagram, from its drawn group's transform.
  const modelPlace = (id) =>
    session.execute(
      `const m = document.querySelector(arguments[0]).transform.baseVal.consolidate().matrix;
       return { x: m.e, y: m.f };`,
      [shapeCss(id)],
    );
  // Where the view shows the diagram's origin on the screen, and its scale:
  // the canvas may move its drawing on the screen instead of the view's
  // transform, so both count.
  const viewTranslation = () =>
    session.execute(
      `const m = document.querySelector('.djs-container .viewport').getScreenCTM();
       return { x: Math.round(m.e * 100) / 100, y: Math.round(m.f * 100) / 100, scale: m.a };`,
    );
  const selectedIds = () =>
    session.execute(`return [...document.querySelectorAll('.djs-element.selected')].map((e) => e.dataset.elementId).sort()`);
  const selectedText = () => session.execute('return String(window.getSelection())');
  // The hand and space tools stay on for the next drag, as the toolkit's
  // own palette has them; Escape puts them away.
  // A tool at work sets its cursor on the page; none is left once it is put away.
  const leaveTool = async () => {
    pressKeysAt(desktop, 640, 400, 'Escape');
    await session.waitForScript('the tool put away', 'return !/djs-cursor-/.test(document.body.className)', 5000);
  };
  // Pointer steps, then a wait until the page has seen them.
  const pointer = (...steps) => pointerStepsSeen(desktop, session, origin, ...steps);
  // A press-drag as a hand makes it: the pointer comes near the start, glides
  // the last stretch, and the button goes down once the page has seen it
  // arrive there (the engine merges quick moves); the drag ends when the page
  // has seen the last point. It never glides along the canvas border, where a
  // drag scrolls the canvas.
  const dragAlong = async (from, ...through) => {
    await pointer(`move:${screen({ x: from.x - 30, y: from.y - 30 })}`, `drag:${screen(from)}`);
    await pointer('down');
    await pointer(...through.map((point) => `drag:${screen(point)}`));
  };
  const clickTool = async (title) => pointer(`move:${screen(await centreOf(`.palette-btn[title="${title}"]`))}`, 'click');
  // An empty point of the canvas, left of the tasks.
  const emptyCanvas = async () => {
    const a = await rectOf(shapeCss('Task_A'));
    return { x: a.x - 150, y: a.y + a.height / 2 };
  };

  before(async () => {
    ({ desktop, app, session } = await launchWithDiagram('tools.kiv', DIAGRAM, 'Task_C'));
    origin = await viewportOrigin(desktop, session);
  });

  after(async () => {
    await app?.close();
    await desktop?.stop();
  });

  it('text stays selectable in inputs and text areas, and nowhere else', async () => {
    const styles = await session.execute(`
      const of = (css) => getComputedStyle(document.querySelector(css)).webkitUserSelect;
      return { label: of('.djs-label, .djs-visual text'), bar: of('.palette-bar'), quick: of('.quick-bar'), status: of('.status-bar') };`);
    assert.deepEqual(styles, { label: 'none', bar: 'none', quick: 'none', status: 'none' });
    // The diagram form's description, with a real drag across its text.
    const open = await session.execute(`return document.querySelector('.activity-btn.active')?.title ?? ''`);
    if (!open.startsWith('Properties')) await pointer(`move:${screen(await centreOf('.activity-btn[title^="Properties"]'))}`, 'click');
    await pointer(`move:${screen(await emptyCanvas())}`, 'click');
    const box = await session.waitForScript('a text area', `return !!document.querySelector('.properties-panel textarea')`, 3000);
    assert.ok(box);
    await session.execute(`const t = document.querySelector('.properties-panel textarea'); t.value = 'Some words to select'; t.dispatchEvent(new Event('input'));`);
    const t = await rectOf('.properties-panel textarea');
    await dragAlong({ x: t.x + 12, y: t.y + 12 }, { x: t.x + t.width - 12, y: t.y + 12 });
    await pointer('up');
    const selected = await session.execute(`const t = document.querySelector('.properties-panel textarea'); return t.value.slice(t.selectionStart, t.selectionEnd)`);
    assert.ok(selected.length > 4, JSON.stringify(selected));
    // The panel goes again, so that the canvas has its room for the drags below.
    await pointer(`move:${screen(await centreOf('.activity-btn[title^="Properties"]'))}`, 'click');
    await session.waitForScript('the panel closed', `return !document.querySelector('.properties-panel')`, 3000);
  });

  it('search: Ctrl+F on the canvas opens the search box below the quick bar, where typed text shows and finds the task', async () => {
    await pointer(`move:${screen(await emptyCanvas())}`, 'click');
    const view = await viewTranslation();
    pressKeysAt(desktop, 640, 400, 'ctrl+f');
    await session.waitForScript('the search box', `return document.querySelector('.djs-search-container')?.classList.contains('open')`, 3000);
    pressKeysAt(desktop, 640, 400, 'shift+b');
    await session.waitForScript('the typed text', `return document.querySelector('.djs-search-input input').value === 'B'`, 3000);
    shot(desktop, 'search-box');
    const box = await rectOf('.djs-search-input input');
    const bar = await rectOf('.quick-bar');
    assert.ok(box.y >= bar.y + bar.height, JSON.stringify({ box, bar }));
    // What lies on top at the box's corners and middle is the box itself.
    const onTop = await session.execute(
      `const i = document.querySelector('.djs-search-input input'); const r = i.getBoundingClientRect();
       return [[r.x + 4, r.y + 4], [r.x + r.width / 2, r.y + r.height / 2], [r.right - 4, r.bottom - 4]].map(([x, y]) => document.elementFromPoint(x, y) === i);`,
    );
    assert.deepEqual(onTop, [true, true, true]);
    const results = await session.execute(`return [...document.querySelectorAll('.djs-search-result-primary')].map((e) => e.textContent)`);
    assert.ok(results.includes('B'), JSON.stringify(results));
    pressKeysAt(desktop, 640, 400, 'Escape');
    await session.waitForScript('the box closed', `return !document.querySelector('.djs-search-container').classList.contains('open')`, 3000);
    // Closing takes the view back to where it was before the search.
    await waitFor('the view back', async () => JSON.stringify(await viewTranslation()) === JSON.stringify(view), 3000);
  });

  it('hand tool: a drag that starts on a task pans the view and leaves the task in place', async () => {
    const before = await viewTranslation();
    const placed = await modelPlace('Task_C');
    await clickTool('Hand tool');
    const from = await centreOf(shapeCss('Task_C'));
    await dragAlong(from, { x: from.x + 120, y: from.y + 60 });
    await pointer('up');
    const moved = await viewTranslation();
    assert.ok(Math.abs(moved.x - before.x - 120) <= 2 && Math.abs(moved.y - before.y - 60) <= 2, JSON.stringify({ before, moved }));
    assert.deepEqual(await modelPlace('Task_C'), placed);
    assert.equal(await selectedText(), '');
    await leaveTool();
  });

  it('lasso tool: a drag around A and B selects just those two', async () => {
    await clickTool('Lasso tool');
    const a = await rectOf(shapeCss('Task_A'));
    const b = await rectOf(shapeCss('Task_B'));
    const from = { x: a.x - 20, y: a.y - 20 };
    const to = { x: b.x + b.width + 20, y: b.y + b.height + 20 };
    await dragAlong(from, to);
    shot(desktop, 'lasso-drag');
    const lassoShown = await session.execute(`const l = document.querySelector('.djs-lasso-overlay'); return !!l && l.getBoundingClientRect().width > 100`);
    await pointer('up');
    assert.equal(lassoShown, true, 'the lasso is drawn while dragging');
    await waitFor('the selection', async () => (await selectedIds()).length === 2, 3000).catch(() => {});
    assert.deepEqual(await selectedIds(), ['Task_A', 'Task_B']);
    assert.equal(await selectedText(), '', 'no text is selected');
  });

  it('space tool: a drag to the right from between A and B moves B right and leaves A', async () => {
    const a0 = await modelPlace('Task_A');
    const b0 = await modelPlace('Task_B');
    const { scale } = await viewTranslation();
    await clickTool('Space tool');
    const a = await rectOf(shapeCss('Task_A'));
    const b = await rectOf(shapeCss('Task_B'));
    const from = { x: (a.x + a.width + b.x) / 2, y: a.y + a.height / 2 };
    await dragAlong(from, { x: from.x + 100, y: from.y });
    await pointer('up');
    const b1 = await modelPlace('Task_B');
    assert.deepEqual(await modelPlace('Task_A'), a0);
    assert.ok(Math.abs(b1.x - b0.x - 100 / scale) <= 3 && b1.y === b0.y, JSON.stringify({ b0, b1, scale }));
    // And back: a drag to the left removes the space again.
    await leaveTool();
    await clickTool('Space tool');
    await dragAlong({ x: from.x + 100, y: from.y }, from);
    await pointer('up');
    const b2 = await modelPlace('Task_B');
    assert.ok(Math.abs(b2.x - b0.x) <= 3, JSON.stringify({ b0, b2 }));
    await leaveTool();
  });

  it('context pad: a connect drag from B over A to C draws a flow and selects no text on its way', async () => {
    await pointer(`move:${screen(await centreOf(shapeCss('Task_B')))}`, 'click');
    const connect = await session.waitForScript('the context pad', `return !!document.querySelector('.djs-context-pad .entry[data-action="connect"]')`, 3000);
    assert.ok(connect);
    const from = await centreOf('.djs-context-pad .entry[data-action="connect"]');
    // Across A's label on the way, as a user's drag would go.
    const a = await centreOf(shapeCss('Task_A'));
    const c = await centreOf(shapeCss('Task_C'));
    await dragAlong(from, a, c);
    shot(desktop, 'pad-drag');
    await pointer('up');
    await session.waitForScript('the flow', `return document.querySelectorAll('.djs-connection').length === 1`, 3000);
    assert.equal(await selectedText(), '');
  });

  it('global connect: a drag from A to C draws a flow from A to C; both flows are saved', async () => {
    await clickTool('Global connect tool');
    const a = await centreOf(shapeCss('Task_A'));
    const c = await centreOf(shapeCss('Task_C'));
    await dragAlong(a, c);
    await pointer('up');
    await session.waitForScript('the flow', `return document.querySelectorAll('.djs-connection').length === 2`, 3000);
    assert.equal(await selectedText(), '');
    pressKeysAt(desktop, 640, 400, 'ctrl+s');
    await waitFor('the save', () => /sequenceFlow/.test(readFileSync(file(), 'utf8')), 5000);
    const saved = readFileSync(file(), 'utf8');
    assert.match(saved, /<bpmn:sequenceFlow id="[^"]+" sourceRef="Task_A" targetRef="Task_C"/);
    assert.match(saved, /<bpmn:sequenceFlow id="[^"]+" sourceRef="Task_B" targetRef="Task_C"/);
  });
});
