#!/usr/bin/env node
// Runs the window's page in WebKitGTK, the engine the program embeds, over a
// fake shell: the layout's geometry, the guide, keys on the real canvas, and
// the time to open and save the largest reference diagram. Builds the page,
// serves it on loopback, starts its own X server and WebDriver and stops
// what it started.
// Usage: node web/frame/browser-tests/run.mjs [--screenshots DIR] [--only PATTERN]
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { waitFor } from '../../../tests/e2e/harness.mjs';
import { withEnginePage } from '../../test-support/engine-page.mjs';
import { formCases } from './form-cases.mjs';
import { panelCases } from './panel-cases.mjs';

const HERE = fileURLToPath(new URL('.', import.meta.url));
const LARGEST_REFERENCE = 'C.8.0.bpmn';
const argAfter = (flag) => (process.argv.includes(flag) ? process.argv[process.argv.indexOf(flag) + 1] : undefined);
const screenshotDir = argAfter('--screenshots');

const KEY = { control: '\uE009', shift: '\uE008', escape: '\uE00C', left: '\uE012', right: '\uE014' };
// A pause that a case measures time with; waits for a state use `until`.
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Transitions and one-shot animations keep their end state once finished.
const ALL_ANIMATIONS_FINISHED = 'return document.getAnimations().every((a) => a.playState === "finished")';
// The panels' commit delay after the last key (COMMIT_DELAY_MS).
const COMMIT_DELAY_MS = 300;
const until = (check, what, timeoutMs = 20000) => waitFor(what, check, timeoutMs);

// The cases' view of the WebDriver session.
class Browser {
  constructor(session) {
    this.session = session;
  }
  call(method, path, body) {
    return this.session.command(method, path, body);
  }
  run(script, ...args) {
    return this.call('POST', '/execute/sync', { script, args });
  }
  // Fails unless what the script returns equals `expected`. The page compares
  // with the engine suites' strict equality before the value becomes JSON,
  // which would lose undefined, NaN, -0, Sets and Maps.
  async expect(script, expected, { what = 'value', args = [] } = {}) {
    const difference = await this.run(
      `const [args, expected, what] = arguments;
       return window.__frame.difference((function () { ${script}\n }).apply(null, args), expected, what);`,
      args,
      expected,
      what,
    );
    if (difference !== null) throw new assert.AssertionError({ message: difference });
  }
  async open(url) {
    await this.call('POST', '/url', { url });
    await until(() => this.run('return window.__frame?.record.readyAt > 0'), 'the page start-up');
    // How much input the page has seen, and when it last saw some, on its
    // own clock, for afterEdits() and for waiting until typed keys arrive.
    await this.run(`window.__lastInputAt = 0; window.__inputs = 0;
      for (const type of ['input', 'change'])
        addEventListener(type, () => { window.__inputs += 1; window.__lastInputAt = performance.now(); }, true);`);
  }
  // Lets what the page already has under way run: a round trip through it
  // after two frames. For checks that something did not happen.
  async settle() {
    await this.call('POST', '/execute/async', {
      script: 'const done = arguments[0]; let frames = 0;' +
        'const next = () => (++frames > 2 ? done(true) : requestAnimationFrame(() => setTimeout(next, 0))); next();',
      args: [],
    });
  }
  // Waits until the panels' commits of the input so far have run: the page's
  // own timer, due when theirs are due, fires after theirs. Input that comes
  // in meanwhile (keys still on their way on a busy machine) restarts the
  // panels' timers, and so this wait too.
  async afterEdits() {
    await this.call('POST', '/execute/async', {
      script: `const [delay, done] = arguments;
        const wait = () => {
          const seen = window.__lastInputAt;
          const due = seen + delay - performance.now();
          setTimeout(() => setTimeout(() => (window.__lastInputAt === seen ? done(true) : wait()), 0), Math.max(0, Math.ceil(due)) + 1);
        };
        wait();`,
      args: [COMMIT_DELAY_MS],
    });
  }
  async click(css) {
    const element = await this.call('POST', '/element', { using: 'css selector', value: css });
    await this.call('POST', `/element/${Object.values(element)[0]}/click`, {});
  }
  // A key, with modifiers held around it, through the webview's input path.
  async press(key, ...modifiers) {
    const actions = [
      ...modifiers.map((value) => ({ type: 'keyDown', value })),
      { type: 'keyDown', value: key },
      { type: 'keyUp', value: key },
      ...modifiers.reverse().map((value) => ({ type: 'keyUp', value })),
    ];
    await this.call('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
    await this.call('DELETE', '/actions');
  }
  // A mouse click at a point of the viewport.
  async clickAt(x, y) {
    const actions = [
      { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
      { type: 'pointerDown', button: 0 },
      { type: 'pointerUp', button: 0 },
    ];
    await this.call('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }] });
    await this.call('DELETE', '/actions');
  }
  rect(css) {
    return this.run(
      `const r = document.querySelector(arguments[0])?.getBoundingClientRect();
       return r && { x: r.x, y: r.y, width: r.width, height: r.height, vw: innerWidth, vh: innerHeight };`,
      css,
    );
  }
  async screenshot(name) {
    if (!screenshotDir) return;
    mkdirSync(screenshotDir, { recursive: true });
    writeFileSync(join(screenshotDir, `${name}.png`), Buffer.from(await this.call('GET', '/screenshot'), 'base64'));
  }
}

const cases = [];
const measurements = {};
const test = (name, run) => cases.push({ name, run });

test('first start: the guide covers the window and walks its five steps', async (page, url) => {
  await page.open(`${url}?fresh`);
  const overlay = await page.rect('.overlay');
  assert.deepEqual([overlay.x, overlay.y, overlay.width, overlay.height], [0, 0, overlay.vw, overlay.vh]);
  // Over everything: also over the quick bar, whose own stacking level is higher.
  const quickBar = await page.rect('.quick-bar');
  await page.expect(
    'return document.elementFromPoint(arguments[0], arguments[1])?.closest(".overlay") !== null',
    true,
    { what: 'the guide lies over the quick bar', args: [quickBar.x + quickBar.width / 2, quickBar.y + quickBar.height / 2] },
  );
  const labels = [];
  for (let step = 1; step <= 5; step++) {
    labels.push(await page.run('return document.querySelector(".step-label").textContent'));
    // The step's one-shot animations keep their end state.
    await until(() => page.run(ALL_ANIMATIONS_FINISHED), 'the step drawn');
    await page.screenshot(`guide-step-${step}`);
    if (step < 5) await page.press(KEY.right);
  }
  assert.deepEqual(labels, ['Step 1 of 5', 'Step 2 of 5', 'Step 3 of 5', 'Step 4 of 5', 'Step 5 of 5']);
  await page.press(KEY.escape);
  await page.expect('return document.querySelector(".overlay")', null);
  await page.expect('return localStorage.getItem("kiv-guide-seen")', '1');
  await page.expect('return window.__frame.record.titles', ['KIV Strovo 0.4.6']);
});

test('layout: status bar, activity bar, its buttons and a side panel have their sizes', async (page, url) => {
  await page.open(url);
  await page.screenshot('empty-diagram');
  const status = await page.rect('.status-bar');
  assert.equal(status.height, 24);
  assert.equal(status.y + status.height, status.vh);
  const bar = await page.rect('.activity-bar');
  assert.equal(bar.width, 50);
  assert.equal(bar.x + bar.width, bar.vw);
  const button = await page.rect('.activity-btn');
  assert.deepEqual([button.width, button.height], [42, 42]);
  const guideButton = await page.rect('.guide-btn');
  assert.ok(guideButton.y + guideButton.height > status.y - 20, 'the guide button sits at the bottom of the bar');
  await page.expect('return getComputedStyle(document.querySelector(".djs-palette")).display', 'none');
  await page.click('.activity-btn[title="Types"]');
  const panel = await page.rect('.side-panel');
  assert.equal(panel.width, 300);
  assert.equal((await page.rect('.panel-header')).height, 50);
  assert.equal(panel.x + panel.width, bar.x);
  await page.expect(
    `return [...document.querySelectorAll('.activity-btn')].map((b) => b.classList.contains('active'))`,
    [false, true, false, false, false, false],
  );
  await until(() => page.run(ALL_ANIMATIONS_FINISHED), 'the button\'s transition');
  await page.expect('return getComputedStyle(document.querySelector(".activity-btn.active")).color', 'rgb(37, 99, 235)');
  await page.screenshot('types-panel-open');
  await page.click('.activity-btn[title="Types"]');
  await page.expect('return document.querySelector(".side-panel")', null);
});

test('the largest reference diagram opens as the pending file and saves with Ctrl+S, once', async (page, url) => {
  await page.open(`${url}?pending=${LARGEST_REFERENCE}`);
  const opened = await until(
    () => page.run('return document.querySelector(".status-path").textContent === window.__frame.pendingPath'),
    'the file in the status bar',
  );
  assert.ok(opened);
  const record = await page.run('return window.__frame.record');
  measurements[`launch to interactive, ${LARGEST_REFERENCE} pending (ms)`] = Math.round(record.readyAt - record.startedAt);
  assert.equal(record.titles.at(-1), `KIV Strovo 0.4.6 \u2014 ${LARGEST_REFERENCE}`);
  await page.screenshot('drawn-diagram');

  const before = await page.run('return window.__frame.elementIds().sort()');
  await page.click('.status-bar');
  await page.press('s', KEY.control);
  await until(() => page.run('return window.__frame.record.writes.length > 0'), 'the write');
  await page.settle();
  const after = await page.run('return window.__frame.record');
  assert.equal(after.writes.length, 1);
  measurements[`save of ${LARGEST_REFERENCE}, key to write (ms)`] = Math.round(after.writes[0].at - after.keyDownAt);
  await page.expect('return document.querySelector(".status-indicator").textContent', 'Saved');
  const saved = await page.run('return window.__frame.fileText(window.__frame.pendingPath)');
  for (const id of before.filter((id) => !id.endsWith('_label') && !id.startsWith('__'))) {
    assert.ok(saved.includes(`id="${id}"`), `the saved file keeps ${id}`);
  }
});

test('Ctrl+Z on the focused canvas undoes one step, not two', async (page, url) => {
  await page.open(`${url}?pending=A.1.0.bpmn`);
  await until(() => page.run('return window.__frame.undoDepth() !== undefined'), 'the modeler');
  const depthAtStart = await page.run('return window.__frame.undoDepth()');
  const task = await page.run('return window.__frame.shapeCenter("bpmn:Task")');
  await page.clickAt(task.x, task.y);
  await page.expect('return document.activeElement?.closest(".djs-container") !== null', true, { what: 'the canvas has the focus' });
  await page.press(KEY.right);
  await page.press(KEY.right);
  await page.expect('return window.__frame.undoDepth()', depthAtStart + 2);
  await page.press('z', KEY.control);
  await page.expect('return window.__frame.undoDepth()', depthAtStart + 1);
  await page.expect('return document.querySelector(".status-indicator").textContent', 'Unsaved changes');
});

panelCases({ test, until, sleep, KEY });
formCases({ test, until, sleep, KEY });

function main() {
  return withEnginePage(join(HERE, 'vite.config.ts'), async ({ session, baseUrl }) => {
    const url = `${baseUrl}/index.html`;
    const page = new Browser(session);
    await page.call('POST', '/window/rect', { width: 1280, height: 800 });
    let failed = 0;
    // --only PATTERN runs the cases whose name matches, while working on them.
    const only = argAfter('--only') ? new RegExp(argAfter('--only')) : null;
    const chosen = cases.filter((c) => !only || only.test(c.name));
    for (const { name, run } of chosen) {
      try {
        await run(page, url);
        console.log(`ok   ${name}`);
      } catch (error) {
        failed++;
        console.log(`FAIL ${name}\n     ${String(error?.stack ?? error).split('\n').join('\n     ')}`);
      }
    }
    for (const [name, value] of Object.entries(measurements)) console.log(`measure ${name}: ${value}`);
    console.log(`${chosen.length - failed} passed, ${failed} failed`);
    return failed;
  });
}

main().then(
  (failed) => process.exit(failed === 0 ? 0 : 1),
  (error) => {
    console.error(error);
    process.exit(1);
  },
);
