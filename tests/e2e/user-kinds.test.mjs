// Creating a kind of one's own in the real program started as ./run.sh
// starts it (scripts/run-with-signing.sh): the local signing service runs on
// the loopback port the build's page posts to, with the build's key, while
// the program runs. The kind is signed, stored, registered, and still there
// after a restart. With the service gone, the kind editor says so in its own
// words.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createConnection } from 'node:net';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { binary, Desktop, launchApp, pointerSteps, pressKeysAt, ScriptedDialogs, viewportOrigin, waitFor, waitForStartUp } from './harness.mjs';
import { tasksDiagram } from './screen-support.mjs';

const LAUNCHER = new URL('../../scripts/run-with-signing.sh', import.meta.url).pathname;
const BUILD_DIR = dirname(dirname(binary));
const SIGNING_URL = process.env.KIV_TEST_SIGNING_URL ?? '';
const SHOTS = process.env.KIV_TEST_SHOTS;
const local = /^http:\/\/127\.0\.0\.1:(\d+)$/.exec(SIGNING_URL);
const NAME = 'My Review Step';

function shot(desktop, name) {
  if (SHOTS) spawnSync('import', ['-display', desktop.display, '-window', 'root', join(SHOTS, `${name}.png`)]);
}

// Whether something accepts connections on the loopback port.
const listening = (port) =>
  new Promise((resolve) => {
    const socket = createConnection({ host: '127.0.0.1', port: Number(port) });
    socket.once('connect', () => (socket.destroy(), resolve(true)));
    socket.once('error', () => resolve(false));
  });

// The signing service on the build's port, from the kernel's process table.
function servicePids(port) {
  return readdirSync('/proc').filter((entry) => {
    try {
      const command = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0');
      return command.some((part) => part.endsWith('signing-service/server.mjs')) && command.includes(port);
    } catch {
      return false;
    }
  }).map(Number);
}

describe('a kind of the user', { skip: local ? false : `the build posts kinds to ${SIGNING_URL || 'no loopback service'}` }, () => {
  let desktop;
  let app;
  let dialogs;
  const launch = () => launchApp({ desktop, browser: LAUNCHER, args: [BUILD_DIR], env: { KIV_TEST_DIALOGS: dialogs.folder } });

  const click = (css) => app.session.execute('document.querySelector(arguments[0]).click()', [css]);
  // The kind editor's script arrives the first time it opens.
  const openKindEditor = async (button = '.create') => {
    await click(button);
    await app.session.waitForScript('the kind editor', 'return !!document.querySelector("#cte-name")');
  };
  const typeInto = async (css, text) => {
    const element = await app.session.findElement(css);
    await app.session.command('POST', `/element/${element}/value`, { text });
  };
  // The open panel is remembered across starts: click only when it is shut.
  const openTypes = async () => {
    await app.session.execute('if (!document.querySelector(".create")) document.querySelector(\'.activity-btn[title^="Types"]\').click()');
    await app.session.waitForScript('the types panel', 'return !!document.querySelector(".create")');
  };
  // The names under "My Types", which opens when it is folded.
  const listedNames = () =>
    app.session.execute(`
      const header = [...document.querySelectorAll('.collapse')].find((b) => b.textContent.includes('My Types'));
      if (!header.querySelector('.arrow').classList.contains('open')) header.click();
      return [...document.querySelectorAll('.type-name')].map((e) => e.textContent);`);
  const storedKinds = () => app.session.execute('return JSON.parse(localStorage.getItem("kiv-user-types-v1") ?? "[]")');

  before(async () => {
    desktop = await Desktop.start();
    dialogs = new ScriptedDialogs(join(desktop.root, 'dialogs'));
  });

  after(async () => {
    await app?.close();
    await desktop?.stop();
  });

  it('is signed by the local service, stored, listed and kept across a restart', async () => {
    assert.equal(await listening(local[1]), false, 'nothing serves the port before the program starts');
    app = await launch();
    await waitForStartUp(app.session);
    await openTypes();
    await openKindEditor();
    await typeInto('#cte-name', NAME);
    await click('.add-field');
    await typeInto('.field-row input[placeholder="key"]', 'notes');
    await typeInto('.field-row input[placeholder="Label"]', 'Notes');
    await app.session.execute(`const s = document.querySelector('.field-row select'); s.value = 'textarea'; s.dispatchEvent(new Event('change', { bubbles: true }));`);
    shot(desktop, 'kind-editor-field-row');
    await click('.save');
    await app.session.waitForScript('the dialog to close', 'return !document.querySelector("[role=dialog]")', 15000);

    const [stored] = await storedKinds();
    assert.deepEqual(
      [stored.name, stored.category, stored.version, stored.form],
      [NAME, 'my', '1.0.0', [{ key: 'notes', label: 'Notes', type: 'textarea' }]],
    );
    assert.match(stored.signature, /^[A-Za-z0-9_-]{80,}$/);
    assert.ok((await listedNames()).includes(NAME));
    await app.close();
    await waitFor('the service to end with the program', async () => !(await listening(local[1])), 5000);

    app = await launch();
    await waitForStartUp(app.session);
    await openTypes();
    assert.ok((await listedNames()).includes(NAME), 'registered again at the next start');
    assert.deepEqual(app.log.lines().filter((line) => /rejected/i.test(line)), []);
    shot(desktop, 'types-panel-user-kind');
  });

  // The tasks of the kind are drawn anew at once when the kind changes, and
  // the Properties panel follows: an edit of its fill colour, then its deletion.
  it('an edit and the deletion of the kind redraw its tasks at once, and the Properties panel follows', async () => {
    const file = join(desktop.home, 'review.kiv');
    writeFileSync(file, tasksDiagram([
      { id: 'Review_1', name: 'First review', stepType: 'my-review-step', x: 200, y: 150 },
      { id: 'Review_2', name: 'Second review', stepType: 'my-review-step', x: 400, y: 150 },
      { id: 'Plain_1', name: 'Plain', x: 600, y: 150 },
    ]));
    dialogs.answer(file);
    pressKeysAt(desktop, 640, 400, 'ctrl+o');
    await app.session.waitForScript('the diagram', 'return !!document.querySelector(\'[data-element-id="Review_2"]\')');
    // The look of each task as drawn: its outline's fill and the kind's name
    // in its corner (cut short to fit the task).
    const looks = () => app.session.execute(`return ['Review_1', 'Review_2', 'Plain_1'].map((id) => {
      const shape = document.querySelector('.djs-shape[data-element-id="' + id + '"]');
      return [getComputedStyle(shape.querySelector('.djs-visual rect')).fill, shape.querySelector('[data-kiv-label]').textContent];
    })`).then((shown) => shown.map(([fill, name]) => [fill, name.startsWith('My Review') ? NAME : name]));
    const plain = (await looks())[2];
    const reviewLook = ['rgb(243, 244, 246)', NAME];
    assert.deepEqual(await looks(), [reviewLook, reviewLook, plain]);
    const status = await app.session.execute('return document.querySelector(".status-indicator").textContent');
    const origin = await viewportOrigin(desktop, app.session);
    const task = await app.session.execute(`const r = document.querySelector('.djs-shape[data-element-id="Review_1"]').getBoundingClientRect();
      return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };`);
    pointerSteps(desktop, `move:${origin.x + task.x},${origin.y + task.y}`, 'wait:100', 'click');
    await app.session.waitForScript('the task selected', 'return document.querySelector(\'.djs-shape[data-element-id="Review_1"]\').classList.contains("selected")');
    const panelLabels = async () => {
      await app.session.execute('if (!document.querySelector(".properties-panel")) document.querySelector(\'.activity-btn[title^="Properties"]\').click()');
      const labels = await app.session.execute('return [...document.querySelectorAll(".properties-panel label")].map((l) => l.textContent)');
      await app.session.execute('document.querySelector(\'.activity-btn[title^="Types"]\').click()');
      return labels;
    };
    shot(desktop, 'kind-tasks-before-edit');

    await openTypes();
    await listedNames();
    await click(`[aria-label="Toggle details for ${NAME}"]`);
    await openKindEditor('.details .edit');
    await app.session.execute(`const fill = document.querySelector('#cte-fill'); fill.value = '#fde68a'; fill.dispatchEvent(new Event('input', { bubbles: true }));`);
    await click('.save');
    await app.session.waitForScript('the dialog to close', 'return !document.querySelector("[role=dialog]")', 15000);
    const edited = ['rgb(253, 230, 138)', NAME];
    await waitFor('the tasks drawn in the new colour', async () => JSON.stringify(await looks()) === JSON.stringify([edited, edited, plain]));
    shot(desktop, 'kind-tasks-after-edit');
    assert.deepEqual(await panelLabels(), ['Name', 'Notes']);

    await openTypes();
    await listedNames();
    if (!(await app.session.execute('return !!document.querySelector(".details .delete")'))) await click(`[aria-label="Toggle details for ${NAME}"]`);
    dialogs.answer(true);
    await click('.details .delete');
    await waitFor('the tasks drawn as plain tasks', async () => JSON.stringify(await looks()) === JSON.stringify([plain, plain, plain]));
    assert.match(dialogs.shown().at(-1).message, /2 elements in the current diagram use this type and will revert to plain task rendering\.$/);
    shot(desktop, 'kind-tasks-after-delete');
    assert.deepEqual(await panelLabels(), ['Name', 'Description']);
    // Drawing anew is no edit.
    assert.equal(await app.session.execute('return document.querySelector(".status-indicator").textContent'), status);
  });

  it('with the service gone, the editor shows the network message', async () => {
    const storedBefore = (await storedKinds()).length;
    const pids = servicePids(local[1]);
    assert.equal(pids.length, 1, 'the launcher runs one service');
    process.kill(pids[0], 'SIGKILL');
    await waitFor('the service gone', async () => !(await listening(local[1])), 5000);
    await openKindEditor();
    await typeInto('#cte-name', 'Offline Step');
    await click('.save');
    await app.session.waitForScript('the error', 'return !!document.querySelector(".error-message")', 15000);
    assert.equal(
      await app.session.execute('return document.querySelector(".error-message").textContent'),
      'Network error. Check your internet connection and try again.',
    );
    assert.equal((await storedKinds()).length, storedBefore);
  });
});
