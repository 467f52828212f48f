#!/usr/bin/env node
// Measures the editor on large diagrams against the toolkit's bare modeler
// (same toolkit version, none of our modules, same stage and style sheets)
// in WebKitGTK, the engine the program embeds. Each run loads a fresh page
// per side and subject; the sides alternate which goes first. Prints the
// median of each side and their ratio per row. A measurement, not a test.
//
//   node bench/editor.mjs [runs] [--uncaptioned]     (default 7 runs)
//
// --uncaptioned adds a third side, the program without its task captions,
// and its ratio to the bare modeler.
//
// The keyed rows click a task and press real keys through the X server
// (XTest) on pages of their own per side and subject: a flick of the wheel
// (five steps down, each timed from its event to the frame after the one
// that shows it, and the flick from its first step to the frame after the
// view last changed, once it has rested for a second), then a drag of the
// bare canvas (its longest frame and its frames over 50 ms, from the press
// to a second after the release); on the next page the click, then
// Ctrl+A, an arrow key (all elements move), Delete, Ctrl+Z and Ctrl+Shift+Z,
// each timed in the page from its press or key event to the frame after the
// one that shows its effect. They run fewer rounds
// (at most KEYED_RUNS): the bare modeler takes minutes to delete 5,000
// selected tasks. --keyed runs the keyed rows only.

import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { buildKeyTool, buildPointerTool } from './startup/builds.mjs';


const HERE = fileURLToPath(new URL('.', import.meta.url));
// The harness reads the key and pointer tools' paths when it is loaded.
process.env.KIV_TEST_KEYS ??= buildKeyTool();
process.env.KIV_TEST_POINTER ??= buildPointerTool();
const { Desktop, pointerSteps, pressKeysAt, viewportOrigin, waitFor } = await import('../tests/e2e/harness.mjs');
const { withEnginePage } = await import('../web/test-support/engine-page.mjs');
const numbers = process.argv.slice(2).filter((arg) => /^\d+$/.test(arg));
const RUNS = Number(numbers[0] ?? 7);
const KEYED_ONLY = process.argv.includes('--keyed');
const SIDES = process.argv.includes('--uncaptioned') ? ['program', 'bare', 'uncaptioned'] : ['program', 'bare'];
const SCRIPT_TIMEOUT_MS = 10 * 60 * 1000;

// Per subject, the operations measured on one fresh page, in this order.
// KIV_BENCH_SUBJECTS=tasks-5000,largest measures only the subjects named.
const onlySubjects = process.env.KIV_BENCH_SUBJECTS?.split(',');
const chosen = (subjects) => (onlySubjects ? subjects.filter(({ subject }) => onlySubjects.includes(subject)) : subjects);
const SUBJECTS = chosen([
  { subject: 'tasks-2000', label: '2,000 tasks', steps: ['import', 'move', 'export', 'delete'] },
  { subject: 'tasks-5000', label: '5,000 tasks', steps: ['import', 'move', 'export', 'delete'] },
  { subject: 'tasks-10000', label: '10,000 tasks', steps: ['import', 'move', 'export', 'delete'] },
  { subject: 'largest', label: 'largest reference diagram', steps: ['import', 'export'] },
  // One element's attributes: the toolkit's writer grows with their square.
  { subject: 'attributes-2000', label: 'one task with 2,000 attributes', steps: ['import', 'export'] },
  { subject: 'attributes-8000', label: 'one task with 8,000 attributes', steps: ['import', 'export'] },
  // A flow's name: the toolkit's label layout grows with about the 1.7th
  // power of its length, and never ends for the longest, which only the
  // program opens.
  { subject: 'long-name-32000', label: 'a flow named with 32,000 characters', steps: ['import', 'export'] },
  { subject: 'long-name-1000000', label: 'a flow named with 1,000,000 characters', steps: ['import', 'export'], sides: ['program'] },
]);
const STEP_LABELS = { import: 'import + settle', move: 'view moved 7 px (median frame of 5)', export: 'export', delete: 'delete half + settle' };

// First a click on the middle task with the pointer, then keys pressed on
// the canvas in this order, each with what the page must show before the
// next (tasks on the diagram, elements selected).
const CLICK = { label: 'click on a task (select it)', done: (c) => c.selected === 1 };
const WHEEL_STEPS = 5;
const WHEEL_ROWS = [
  { figure: 'wheelStep', label: `wheel step (median of ${WHEEL_STEPS} in a flick)` },
  { figure: 'wheelRest', label: `wheel flick of ${WHEEL_STEPS} steps, to the view at rest` },
];
// The view has rested once it has not changed for this long.
const VIEW_REST_MS = 1000;
// A drag of the canvas: the pointer held on the bare canvas and moved this
// many times by this much, one move every ~60 ms, then released.
const PAN_MOVES = 20;
const PAN_STEP = [-8, -6];
const LONG_FRAME_MS = 50;
const PAN_ROWS = [
  { figure: 'panLongest', label: `drag of the canvas (${PAN_MOVES} moves): longest frame` },
  { figure: 'panLong', label: `drag of the canvas: frames over ${LONG_FRAME_MS} ms, in all` },
];
const KEYED_SUBJECTS = chosen([
  { subject: 'tasks-2000', label: '2,000 tasks', tasks: 2000 },
  { subject: 'tasks-5000', label: '5,000 tasks', tasks: 5000 },
]);
const KEYS = (tasks) => [
  { chord: 'ctrl+a', label: 'Ctrl+A (select all)', done: (c) => c.selected === tasks },
  { chord: 'Right', label: 'arrow key (move all)', done: () => true },
  { chord: 'Delete', label: 'Delete', done: (c) => c.tasks === 0 },
  { chord: 'ctrl+z', label: 'Ctrl+Z (undo the delete)', done: (c) => c.tasks === tasks },
  { chord: 'ctrl+shift+z', label: 'Ctrl+Shift+Z (redo)', done: (c) => c.tasks === 0 },
];
const KEYED_RUNS = Math.min(RUNS, Number(process.env.KIV_BENCH_KEYED_RUNS ?? 3));
const KEY_TIMEOUT_MS = 15 * 60 * 1000;
// A point inside the small browser's window, where the keys go.
const WINDOW_POINT = [400, 300];
const STEP_CALLS = {
  import: (subject) => `return await window.__bench.importSettle(${JSON.stringify(subject)});`,
  move: () => 'return await window.__bench.moveView();',
  export: () => 'return await window.__bench.exportXml();',
  delete: () => 'return await window.__bench.deleteHalf();',
};

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

async function measureOnce(session, baseUrl, side, { subject, steps }) {
  await session.command('POST', '/url', { url: `${baseUrl}/index.html?side=${side}` });
  await waitFor(`the ${side} page`, () => session.execute('return !!window.__bench'), 30000);
  const ready = await session.executeAsync('await window.__bench.ready; return true;');
  if (!ready.ok) throw new Error(`${side} page: ${ready.error}`);
  const figures = {};
  for (const step of steps) {
    const answer = await session.executeAsync(STEP_CALLS[step](subject));
    if (!answer.ok) throw new Error(`${side} ${subject} ${step}: ${answer.error}`);
    figures[step] = answer.value.ms;
  }
  return figures;
}

async function openKeyedPage(session, baseUrl, side, subject) {
  await session.command('POST', '/url', { url: `${baseUrl}/index.html?side=${side}` });
  await waitFor(`the ${side} page`, () => session.execute('return !!window.__bench'), 30000);
  const loaded = await session.executeAsync(`await window.__bench.ready; return await window.__bench.importSettle(${JSON.stringify(subject)});`);
  if (!loaded.ok) throw new Error(`${side} ${subject}: ${loaded.error}`);
}

async function measureKeys(session, baseUrl, desktop, side, { subject, tasks }) {
  await openKeyedPage(session, baseUrl, side, subject);
  await session.execute('window.__bench.focusCanvas(); window.__keyTimes.length = 0;');
  const figures = {};
  const origin = await viewportOrigin(desktop, session, { x: WINDOW_POINT[0], y: WINDOW_POINT[1] });
  const task = await session.execute('return window.__bench.middleTask()');
  const [x, y] = [Math.round(origin.x + task.x), Math.round(origin.y + task.y)];
  // The pointer arrives as a hand moves it, so that the page sees it there before the press.
  pointerSteps(desktop, `move:${x - 10},${y - 10}`, 'wait:80', `move:${x},${y}`, 'wait:150', 'click');
  figures.click = await waitFor(`${side} ${subject} click`, () => session.execute('return window.__clickTimes[0] ?? null'), KEY_TIMEOUT_MS);
  const clicked = await session.execute('return window.__bench.counts()');
  if (!CLICK.done(clicked)) {
    const under = await session.execute('const e = document.elementFromPoint(arguments[0], arguments[1]); return e && e.closest("[data-element-id]")?.getAttribute("data-element-id")', [task.x, task.y]);
    throw new Error(`${side} ${subject} click at ${JSON.stringify(task)} (on ${under}): the page shows ${JSON.stringify(clicked)}`);
  }
  for (const [index, key] of KEYS(tasks).entries()) {
    pressKeysAt(desktop, ...WINDOW_POINT, key.chord);
    const time = await waitFor(
      `${side} ${subject} ${key.chord}`,
      () => session.execute(`return window.__keyTimes[${index}] ?? null`),
      KEY_TIMEOUT_MS,
    );
    const counts = await session.execute('return window.__bench.counts()');
    if (!key.done(counts)) throw new Error(`${side} ${subject} ${key.chord}: the page shows ${JSON.stringify(counts)}`);
    figures[key.chord] = time.ms;
  }
  return figures;
}

// A flick of the wheel over the middle of the stage, on a page of its own.
async function measureWheel(session, baseUrl, desktop, side, { subject }) {
  await openKeyedPage(session, baseUrl, side, subject);
  const origin = await viewportOrigin(desktop, session, { x: WINDOW_POINT[0], y: WINDOW_POINT[1] });
  await session.execute('window.__bench.watchView(); window.__wheelTimes.length = 0;');
  const [x, y] = [Math.round(origin.x + WINDOW_POINT[0]), Math.round(origin.y + WINDOW_POINT[1])];
  pointerSteps(desktop, `move:${x},${y}`, 'wait:150', ...Array(WHEEL_STEPS).fill('wheel:down'));
  const rested = await waitFor(
    `${side} ${subject} wheel`,
    async () => {
      const state = await session.execute('return { steps: window.__wheelTimes, changed: window.__bench.viewChangedFrame(), now: performance.now() }');
      const still = state.changed !== null && state.now - state.changed >= VIEW_REST_MS;
      return state.steps.length >= WHEEL_STEPS && still ? state : null;
    },
    KEY_TIMEOUT_MS,
  );
  return {
    wheelStep: median(rested.steps.map((step) => step.ms)),
    wheelRest: rested.changed - rested.steps[0].at,
    ...(await measurePan(session, desktop, side, subject, origin)),
  };
}

// A drag of the canvas on the same page, once the wheel's view has rested:
// the frames from the press until a second after the release.
async function measurePan(session, desktop, side, subject, origin) {
  const point = await session.execute('return window.__bench.bareCanvasPoint()');
  if (!point) throw new Error(`${side} ${subject}: no bare canvas on the stage to drag`);
  const at = (i) => `${Math.round(origin.x + point.x + PAN_STEP[0] * i)},${Math.round(origin.y + point.y + PAN_STEP[1] * i)}`;
  pointerSteps(desktop, `move:${at(0)}`, 'wait:150');
  await session.execute('window.__bench.watchFrames()');
  const moves = Array.from({ length: PAN_MOVES }, (_, i) => [`move:${at(i + 1)}`, 'wait:20']).flat();
  pointerSteps(desktop, 'down', 'wait:50', ...moves, 'up');
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const gaps = await session.execute('return window.__bench.frameGaps()');
  const long = gaps.filter((gap) => gap > LONG_FRAME_MS);
  return { panLongest: Math.max(...gaps), panLong: long.reduce((sum, gap) => sum + gap, 0) };
}

function printRows(rows) {
  const widths = rows[0].map((_, column) => Math.max(...rows.map((row) => row[column].length)));
  for (const row of rows) {
    console.log(row.map((cell, column) => (column === 0 ? cell.padEnd(widths[column]) : cell.padStart(widths[column]))).join('  '));
  }
}

function reportKeys(keyed) {
  if (KEYED_RUNS === 0) return;
  console.log(`\npointer and keys through the X server, press or key event to the frame after the change, ${KEYED_RUNS} runs each, medians in ms`);
  const rows = [['row', 'program', 'bare', 'ratio']];
  for (const { subject, label, tasks } of KEYED_SUBJECTS) {
    for (const { figure, label: row } of [...WHEEL_ROWS, ...PAN_ROWS, { figure: 'click', label: CLICK.label }]) {
      const [program, bare] = ['program', 'bare'].map((side) => median(keyed[subject][side].map((figures) => figures[figure])));
      rows.push([`${label}: ${row}`, program.toFixed(1), bare.toFixed(1), (program / bare).toFixed(2)]);
    }
    for (const key of KEYS(tasks)) {
      const [program, bare] = ['program', 'bare'].map((side) => median(keyed[subject][side].map((figures) => figures[key.chord])));
      rows.push([`${label}: ${key.label}`, program.toFixed(1), bare.toFixed(1), (program / bare).toFixed(2)]);
    }
  }
  printRows(rows);
}

function report(samples, engine) {
  console.log(`editor vs bare modeler, ${RUNS} runs each, medians in ms (${engine})`);
  const extra = SIDES.includes('uncaptioned');
  const rows = [['row', 'program', 'bare', 'ratio', ...(extra ? ['uncaptioned', 'ratio'] : [])]];
  for (const { subject, label, steps } of SUBJECTS) {
    for (const step of steps) {
      const [program, bare, uncaptioned] = SIDES.map((side) => median(samples[subject][side].map((figures) => figures[step])));
      // A side that is not run (it never ends) has no figure.
      const figure = (value) => (Number.isFinite(value) ? value.toFixed(1) : 'not run');
      const ratio = (value) => (Number.isFinite(value / bare) ? (value / bare).toFixed(2) : '-');
      const row = [`${label}: ${STEP_LABELS[step]}`, figure(program), figure(bare), ratio(program)];
      if (extra) row.push(figure(uncaptioned), ratio(uncaptioned));
      rows.push(row);
    }
  }
  printRows(rows);
}

async function main() {
  const samples = Object.fromEntries(SUBJECTS.map(({ subject }) => [subject, Object.fromEntries(SIDES.map((side) => [side, []]))]));
  const keyed = Object.fromEntries(KEYED_SUBJECTS.map(({ subject }) => [subject, { program: [], bare: [] }]));
  let engine = '';
  const desktop = await Desktop.start();
  try {
    await withEnginePage(join(HERE, 'editor', 'vite.config.mjs'), async ({ session, baseUrl }) => {
      await session.command('POST', '/timeouts', { script: SCRIPT_TIMEOUT_MS });
      for (let run = 0; run < RUNS; run++) {
        // Each side goes first in turn.
        const order = SIDES.map((_, index) => SIDES[(index + run) % SIDES.length]);
        for (const subject of KEYED_ONLY ? [] : SUBJECTS) {
          for (const side of order.filter((name) => !subject.sides || subject.sides.includes(name))) {
            samples[subject.subject][side].push(await measureOnce(session, baseUrl, side, subject));
          }
        }
        if (run < KEYED_RUNS) {
          for (const subject of KEYED_SUBJECTS) {
            for (const side of order.filter((name) => name !== 'uncaptioned' && (process.env.KIV_BENCH_SIDE ?? name) === name)) {
              const wheel = await measureWheel(session, baseUrl, desktop, side, subject);
              keyed[subject.subject][side].push({ ...wheel, ...(await measureKeys(session, baseUrl, desktop, side, subject)) });
            }
          }
        }
        process.stderr.write(`run ${run + 1} of ${RUNS} done\n`);
      }
      engine = await session.execute('return navigator.userAgent');
    }, { desktop });
  } finally {
    await desktop.stop();
  }
  if (!KEYED_ONLY) report(samples, engine);
  reportKeys(keyed);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
