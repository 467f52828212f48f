#!/usr/bin/env node
// Ctrl+S to "Saved" in the program at 5,000 tasks, with real keys through
// the X server, beside what the save waits for outside the page's own work:
// the same text written through the program's channel from the page. The
// document is made dirty before each save by undoing or redoing one move
// of a task, made with the pointer and the arrow key after the opening, so
// that each save turns the status bar from "Unsaved changes" to "Saved". Timed in the page from the key event to the second animation
// frame after the status bar reads "Saved". A measurement, not a test.
//
//   node bench/save.mjs [--runs N] [--program path/to/kiv-strovo]
//
// The export of the same document is the editor bench's export row; run.mjs
// prints this bench after it.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseArgs } from 'node:util';

import { buildKeyTool, buildPointerTool, buildProgram } from './startup/builds.mjs';
import { median, printTable } from './startup/table.mjs';

const { values: options } = parseArgs({
  options: { runs: { type: 'string', default: '7' }, program: { type: 'string' } },
});
const RUNS = Number(options.runs);
const TASKS = Number(process.env.KIV_BENCH_SAVE_TASKS ?? 5000);

process.env.KIV_TEST_KEYS ??= buildKeyTool();
process.env.KIV_TEST_POINTER ??= buildPointerTool();
const { Desktop, launchApp, pointerSteps, pressKeysAt, ScriptedDialogs, viewportOrigin, waitFor, waitForStartUp } = await import(
  '../tests/e2e/harness.mjs'
);

// Tasks of four step types, with no step-type entries yet: opening the file
// brings them up to date, which leaves the document unsaved.
function diagramOfTasks(count) {
  const columns = 50;
  const tasks = [];
  const shapes = [];
  for (let index = 0; index < count; index++) {
    const stepType = ['context', 'rule', 'tool', 'prompt'][index % 4];
    tasks.push(`    <bpmn:task id="Task_${index}" name="Step ${index}" kiv:stepType="${stepType}" />`);
    const x = 100 + (index % columns) * 180;
    const y = 100 + Math.floor(index / columns) * 150;
    shapes.push(`      <bpmndi:BPMNShape id="Task_${index}_di" bpmnElement="Task_${index}"><dc:Bounds x="${x}" y="${y}" width="100" height="80" /></bpmndi:BPMNShape>`);
  }
  return `<?xml version="1.0" encoding="UTF-8"?>
<bpmn:definitions xmlns:bpmn="http://www.omg.org/spec/BPMN/20100524/MODEL"
  xmlns:bpmndi="http://www.omg.org/spec/BPMN/20100524/DI" xmlns:dc="http://www.omg.org/spec/DD/20100524/DC"
  xmlns:kiv="https://kivstrovo.example/schema/kiv/1.0" id="Definitions_s" targetNamespace="http://bpmn.io/schema/bpmn">
  <bpmn:process id="Process_s" isExecutable="false">
${tasks.join('\n')}
  </bpmn:process>
  <bpmndi:BPMNDiagram id="Diagram_s">
    <bpmndi:BPMNPlane id="Plane_s" bpmnElement="Process_s">
${shapes.join('\n')}
    </bpmndi:BPMNPlane>
  </bpmndi:BPMNDiagram>
</bpmn:definitions>
`;
}

// Each Ctrl+S: from its key event to the second frame after the status bar
// reads "Saved". The program's menu takes the chord, so the page sees only
// its Control key, pressed within a millisecond of the S; each Control press
// starts the clock anew.
const SAVE_TIMER = `
  window.__saveTimes = [];
  let observer = null;
  addEventListener('keydown', (event) => {
    if (event.key !== 'Control') return;
    const start = event.timeStamp;
    const bar = document.querySelector('.status-bar');
    const saved = () => !!bar.querySelector('.status-indicator.saved');
    observer?.disconnect();
    observer = new MutationObserver(() => {
      if (!saved()) return;
      observer.disconnect();
      const shown = performance.now() - start;
      requestAnimationFrame(() => requestAnimationFrame(() => window.__saveTimes.push({ shown, painted: performance.now() - start })));
    });
    observer.observe(bar, { subtree: true, childList: true, characterData: true, attributes: true });
  }, true);`;

// The first task that lies wholly inside the canvas with nothing over its
// middle: its id and middle.
const SHOWN_TASK = `
  const canvas = document.querySelector('.djs-container').getBoundingClientRect();
  for (const shape of document.querySelectorAll('.djs-shape[data-element-id^="Task_"]')) {
    const r = shape.getBoundingClientRect();
    const [x, y] = [r.x + r.width / 2, r.y + r.height / 2];
    const inside = r.left > canvas.left && r.right < canvas.right && r.top > canvas.top && r.bottom < canvas.bottom;
    if (inside && document.elementFromPoint(x, y)?.closest('[data-element-id]') === shape) return { id: shape.dataset.elementId, x, y };
  }
  return null;`;

// The edit undone and redone between the saves: a click on a task and the
// right arrow key, which moves it.
async function moveOneTask(desktop, session) {
  const origin = await viewportOrigin(desktop, session);
  const task = await session.execute(SHOWN_TASK);
  if (!task) throw new Error('no task lies wholly inside the canvas');
  const [x, y] = [Math.round(origin.x + task.x), Math.round(origin.y + task.y)];
  // Its place in the diagram: the arrow key moves it by one unit, a fraction of a pixel at this zoom.
  const place = `return document.querySelector('.djs-shape[data-element-id="${task.id}"]').getAttribute('transform')`;
  const before = await session.execute(place);
  pointerSteps(desktop, `move:${x},${y}`, 'wait:100', 'click');
  await session.waitForScript('the task selected', `return document.querySelectorAll('.djs-shape.selected').length === 1`, 60000);
  pressKeysAt(desktop, x, y, 'Right');
  await session.waitForScript('the task moved', `${place} !== ${JSON.stringify(before)}`, 60000);
}

const WRITE = `
  const [path, text] = arguments;
  const body = new TextEncoder().encode(text);
  const start = performance.now();
  await window.__KIV_IPC__.invoke('plugin:fs|write_text_file', {}, { body, headers: { path } });
  return performance.now() - start;`;

async function main() {
  const binary = options.program ?? buildProgram();
  const desktop = await Desktop.start();
  const file = join(desktop.home, 'tasks-5000.kiv');
  writeFileSync(file, diagramOfTasks(TASKS));
  const dialogs = new ScriptedDialogs(join(desktop.root, 'dialogs'));
  const app = await launchApp({ desktop, browser: binary, env: { KIV_TEST_DIALOGS: dialogs.folder, ...(process.env.KIV_BENCH_COMPOSITING === 'off' ? { WEBKIT_DISABLE_COMPOSITING_MODE: '1' } : {}) } });
  const { session } = app;
  const saves = [];
  const writes = [];
  try {
    await session.command('POST', '/timeouts', { script: 10 * 60 * 1000 });
    await waitForStartUp(session);
    dialogs.answer(file);
    pressKeysAt(desktop, 640, 400, 'ctrl+o');
    process.stderr.write('save bench: opening the diagram\n');
    await session.waitForScript('the diagram', `return document.querySelectorAll('.djs-shape').length >= ${TASKS}`, 10 * 60 * 1000);
    await session.waitForScript('the document dirty', `return !!document.querySelector('.status-indicator.dirty')`, 60000);
    await moveOneTask(desktop, session);
    await session.execute(SAVE_TIMER);
    process.stderr.write('save bench: saving\n');
    for (let run = 0; run < RUNS; run++) {
      if (run > 0) {
        pressKeysAt(desktop, 640, 400, run % 2 ? 'ctrl+z' : 'ctrl+shift+z');
        await session.waitForScript('the document dirty', `return !!document.querySelector('.status-indicator.dirty')`, 60000);
      }
      pressKeysAt(desktop, 640, 400, 'ctrl+s');
      saves.push(await waitFor('the save', () => session.execute(`return window.__saveTimes[${run}] ?? null`), 10 * 60 * 1000));
      const answer = await session.executeAsync(WRITE, [file, readFileSync(file, 'utf8')]);
      if (!answer.ok) throw new Error(`the write: ${answer.error}`);
      writes.push(answer.value);
    }
  } finally {
    await app.close();
    await desktop.stop();
  }
  const painted = saves.map((times) => times.painted);
  console.log(`save at ${TASKS.toLocaleString('en')} tasks, ${RUNS} runs, medians in ms (each: ${painted.map((ms) => ms.toFixed(0)).join(', ')})`);
  printTable([
    ['row', 'ms'],
    ['Ctrl+S to "Saved" (key event to the frame after)', median(painted).toFixed(1)],
    ['  of which until the status bar reads "Saved"', median(saves.map((times) => times.shown)).toFixed(1)],
    ['  of which the text written through the channel', median(writes).toFixed(1)],
  ]);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
