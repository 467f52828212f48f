// A program in good health says nothing on its console in ordinary use: a
// session under a window manager with the desktop's own file dialogs (no
// scripted answers), through the real keys, that opens a diagram, edits it,
// saves it, opens further windows and closes them all, leaves no GLib or GTK
// critical or warning in the program's output.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { pressKeysAt, run, waitFor } from './harness.mjs';
import { shapeCss, startScreen, tasksDiagram } from './screen-support.mjs';

// GLib's own format of a critical or a warning: "(prog:pid): Domain-CRITICAL **: ...".
const COMPLAINT = /^\(.*\): [\w-]*-?(CRITICAL|WARNING) \*\*/;

// The X server's top-level windows titled `title`, each with its place.
async function windowsTitled(desktop, title) {
  const tree = await run('xwininfo', ['-root', '-tree'], { env: desktop.env() });
  return [...tree.matchAll(/^\s+0x[0-9a-f]+ "(.*)": \(.*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)/gm)]
    .filter((m) => m[1] === title)
    .map((m) => ({ x: Number(m[4]), y: Number(m[5]), width: Number(m[2]), height: Number(m[3]) }));
}

const middle = (w) => [w.x + Math.round(w.width / 2), w.y + Math.round(w.height / 2)];

// Picks `file` in the desktop's open dialog as a user who knows the path
// does: Ctrl+L opens the chooser's location field, the path is typed there,
// Return opens.
async function pickInDialog(desktop, file) {
  const [dialog] = await waitFor('the open dialog', () => windowsTitled(desktop, 'Open Diagram').then((found) => found[0] && found), 30000);
  pressKeysAt(desktop, ...middle(dialog), 'ctrl+l');
  const typed = spawnSync('xdotool', ['type', '--delay', '40', file], { env: desktop.env() });
  assert.equal(typed.status, 0, String(typed.stderr));
  pressKeysAt(desktop, ...middle(dialog), 'Return');
  await waitFor('the open dialog to close', async () => (await windowsTitled(desktop, 'Open Diagram')).length === 0, 30000);
}

test('opening, editing, saving and closing windows prints no GLib critical or warning', async () => {
  // The test desktop has no session bus, which the desktop's settings store
  // needs to keep the dialogs' settings; the memory store keeps them instead.
  const screen = await startScreen({ windowManager: true, env: { KIV_TEST_DIALOGS: undefined, GSETTINGS_BACKEND: 'memory' } });
  const { desktop, session, app } = screen;
  try {
    const first = join(desktop.home, 'first.kiv');
    const second = join(desktop.home, 'second.kiv');
    writeFileSync(first, tasksDiagram([{ id: 'Task_A', name: 'A', x: 300, y: 200 }, { id: 'Task_B', name: 'B', x: 500, y: 200 }]));
    writeFileSync(second, tasksDiagram([{ id: 'Task_C', name: 'C', x: 300, y: 200 }]));
    const [main] = await desktop.windows();
    const inMain = [main.x + 640, main.y + 400];

    // Open into the untouched window.
    pressKeysAt(desktop, ...inMain, 'ctrl+o');
    await pickInDialog(desktop, first);
    await session.waitForScript('the first diagram', `return !!document.querySelector(${JSON.stringify(shapeCss('Task_B'))})`, 30000);

    // Edit: select a task and delete it.
    await screen.click(shapeCss('Task_B'));
    await session.waitForScript('the task selected', `return !!document.querySelector('${shapeCss('Task_B')}.selected')`, 10000);
    pressKeysAt(desktop, ...inMain, 'Delete');
    await session.waitForScript('the task deleted', `return !document.querySelector(${JSON.stringify(shapeCss('Task_B'))})`, 10000);

    // Save to its file.
    pressKeysAt(desktop, ...inMain, 'ctrl+s');
    await session.waitForScript('the save', 'return document.querySelector(".status-indicator")?.textContent === "Saved"', 30000);

    // A new window, closed again.
    pressKeysAt(desktop, ...inMain, 'ctrl+n');
    const two = await waitFor('the new window', async () => {
      const windows = await desktop.windows();
      return windows.length === 2 && windows;
    }, 30000);
    const added = two.find((w) => w.x !== main.x || w.y !== main.y) ?? two[1];
    pressKeysAt(desktop, ...middle(added), 'ctrl+w');
    await waitFor('the new window closed', async () => (await desktop.windows()).length === 1, 30000);

    // A file opened from a window that shows one goes into a window of its own.
    pressKeysAt(desktop, ...inMain, 'ctrl+o');
    await pickInDialog(desktop, second);
    const withSecond = await waitFor('the second file\'s window', async () => {
      const windows = await desktop.windows();
      return windows.find((w) => w.title.endsWith('second.kiv'));
    }, 30000);
    // Its step-type entries were brought up to date on loading: saved, it closes without a question.
    const mainHandle = await session.currentWindow();
    const secondHandle = await waitFor('the second page', async () => (await session.windowHandles()).find((h) => h !== mainHandle), 30000);
    await session.switchToWindow(secondHandle);
    await session.waitForScript('the second diagram', `return !!document.querySelector(${JSON.stringify(shapeCss('Task_C'))})`, 30000);
    pressKeysAt(desktop, ...middle(withSecond), 'ctrl+s');
    await session.waitForScript('its save', 'return document.querySelector(".status-indicator")?.textContent === "Saved"', 30000);
    await session.switchToWindow(mainHandle);
    pressKeysAt(desktop, ...middle(withSecond), 'ctrl+w');
    await waitFor('its window closed', async () => (await desktop.windows()).length === 1, 30000);

    // The last window: the program ends.
    pressKeysAt(desktop, ...inMain, 'ctrl+w');
    await waitFor('every window closed', async () => (await desktop.windows()).length === 0, 30000);

    const complaints = app.log.text.split('\n').filter((line) => COMPLAINT.test(line));
    assert.deepEqual(complaints, []);
  } finally {
    await screen.close();
  }
});
