// "Open Failed" in the real program: for every kind of file that the shell
// refuses to read, with the shell's reason, in a blank window and in one
// that shows a diagram, which keeps it; for a large file that is not a
// diagram, opened through "All Files", with a short excerpt of the parser's
// error; and the native message dialog bounds what it lays out of any
// page's text, so that no window freezes.
import assert from 'node:assert/strict';
import { chmodSync, closeSync, mkdirSync, openSync, truncateSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { describe, it } from 'node:test';

import { Desktop, launchApp, oneTaskDiagram, pressKeysAt, ScriptedDialogs, waitFor, waitForStartUp } from './harness.mjs';
import { openShowingMessage, statusBar } from './file-support.mjs';

const CONTROL = '\uE009';
const TWENTY_MB_OF_TEXT = 'Lorem ipsum dolor sit amet, consectetur adipiscing elit. '.repeat(368_000);

async function pressCtrlO(session) {
  await session.keys([
    { type: 'keyDown', value: CONTROL }, { type: 'keyDown', value: 'o' },
    { type: 'keyUp', value: 'o' }, { type: 'keyUp', value: CONTROL },
  ]);
  await session.releaseActions();
}

// A file that this process cannot open for reading: one without any
// permission, or, for a user whom no permission stops, a kernel setting
// that can only be written.
function unreadableFile(home) {
  const file = join(home, 'secret.kiv');
  writeFileSync(file, oneTaskDiagram('Secret'));
  chmodSync(file, 0);
  try {
    closeSync(openSync(file, 'r'));
    return '/proc/sys/vm/compact_memory';
  } catch {
    return file;
  }
}

describe('"Open Failed" for every file that the shell refuses to read', () => {
  it('names the reason, in a blank window and in one that shows a diagram, which keeps its diagram', async () => {
    const desktop = await Desktop.start();
    const dialogs = new ScriptedDialogs(join(desktop.root, 'dialogs'));
    const { home } = desktop;
    const fifo = join(home, 'pipe.kiv');
    execFileSync('mkfifo', [fifo]);
    const folder = join(home, 'folder.kiv');
    mkdirSync(folder);
    const large = join(home, 'large.kiv');
    writeFileSync(large, '');
    truncateSync(large, 64 * 1024 * 1024 + 1);
    const refused = [
      ['/dev/zero', 'not a regular file'],
      [fifo, 'not a regular file'],
      [folder, 'not a regular file'],
      [unreadableFile(home), 'Permission denied'],
      [large, 'the file is larger than 64 MiB, the most that is read'],
      [join(home, 'gone.kiv'), 'No such file or directory'],
    ];
    const flow = join(home, 'flow.kiv');
    writeFileSync(flow, oneTaskDiagram('Kept'));
    const app = await launchApp({ desktop, env: { KIV_TEST_DIALOGS: dialogs.folder } });
    const refuseEach = async (window, status) => {
      for (const [path, reason] of refused) {
        const failed = await openShowingMessage(app.session, dialogs, path);
        const name = path.slice(path.lastIndexOf('/') + 1);
        assert.deepEqual(
          failed && { title: failed.title, message: failed.message },
          { title: 'Open Failed', message: `Could not open "${name}":\n\ncannot read ${path}: ${reason}` },
          `${path} in ${window}`,
        );
        assert.deepEqual(await statusBar(app.session), status, `${path} in ${window}`);
      }
    };
    try {
      await waitForStartUp(app.session);
      await refuseEach('a blank window', ['Untitled', 'Saved']);

      dialogs.answer(flow);
      pressKeysAt(desktop, 640, 400, 'ctrl+o');
      await app.session.waitForScript('the diagram', `return !!document.querySelector('.djs-shape[data-element-id="Task_t"]')`);
      // The diagram opens with unsaved changes: its task has no step-type entry yet.
      await refuseEach('a window that shows a diagram', await statusBar(app.session));
      assert.match(
        await app.session.execute(`return document.querySelector('.djs-shape[data-element-id="Task_t"]')?.textContent ?? ''`),
        /Kept/,
      );
    } finally {
      await app.close();
      await desktop.stop();
    }
  });
});

describe('"Open Failed" for a large file that is not XML', () => {
  it('quotes one short line of the parser error and leaves the window as it was', async () => {
    const desktop = await Desktop.start();
    const dialogs = new ScriptedDialogs(join(desktop.root, 'dialogs'));
    const file = join(desktop.home, 'notes.txt');
    writeFileSync(file, TWENTY_MB_OF_TEXT);
    const app = await launchApp({ desktop, env: { KIV_TEST_DIALOGS: dialogs.folder } });
    try {
      await waitForStartUp(app.session);
      dialogs.answer(file, true);
      await pressCtrlO(app.session);
      await dialogs.waitForShown(1);
      const picked = Date.now();
      const [, failed] = await dialogs.waitForShown(2, 300000);
      console.log(`# pick to "Open Failed": ${Date.now() - picked} ms`);
      assert.ok(failed, 'no "Open Failed" message');
      assert.equal(failed.title, 'Open Failed');
      const header = 'Could not open "notes.txt":\n\n';
      assert.ok(failed.message.startsWith(header), failed.message.slice(0, 200));
      const quoted = failed.message.slice(header.length);
      assert.ok(quoted.length > 0 && quoted.length <= 400, `quotes ${quoted.length} characters`);
      assert.doesNotMatch(quoted, /[\r\n]/);
      assert.deepEqual(
        await app.session.execute(
          'return [document.querySelector(".status-path")?.textContent, document.querySelector(".status-indicator")?.textContent]',
        ),
        ['Untitled', 'Saved'],
      );
    } finally {
      await app.close();
      await desktop.stop();
    }
  });

  it('shows a native message of 20 MB cut short, at once, and every window goes on answering', async () => {
    const desktop = await Desktop.start();
    const app = await launchApp({ desktop });
    try {
      await waitForStartUp(app.session);
      // The floor, measured in this run: the same 20 MB through the channel
      // to a command that answers at once, and a short message's dialog on
      // the screen.
      const carried = await app.session.executeAsync(`const start = performance.now();
        await window.__KIV_IPC__.invoke('get_pending_file', { text: 'x'.repeat(20 * 1024 * 1024) });
        return performance.now() - start;`);
      assert.equal(carried.ok, true, carried.error);
      const smallAsked = Date.now();
      await app.session.execute(
        `window.__small = window.__KIV_IPC__.invoke('plugin:dialog|message', { message: 'x', title: 'Small', kind: 'info' });`,
      );
      const small = await waitFor('the short message dialog', async () => (await desktop.windows()).find((w) => w.title === 'Small'));
      const floor = carried.value + (Date.now() - smallAsked);
      pressKeysAt(desktop, small.x + Math.round(small.width / 2), small.y + Math.round(small.height / 2), 'Escape');
      await waitFor('the short message closed', async () => !(await desktop.windows()).some((w) => w.title === 'Small'));

      const asked = Date.now();
      await app.session.execute(
        `window.__KIV_IPC__.invoke('plugin:dialog|message', { message: 'x'.repeat(20 * 1024 * 1024), title: 'Huge', kind: 'error' });`,
      );
      await waitFor('the message dialog', async () => (await desktop.windows()).some((w) => w.title === 'Huge'), 10000);
      const shownAfter = Date.now() - asked;
      console.log(`# 20 MB message to its dialog on screen: ${shownAfter} ms; floor (20 MB carried, short message shown): ${Math.round(floor)} ms`);
      // Laid out whole, GTK took minutes on the GUI thread, and the page's
      // call above did not even return before.
      assert.ok(shownAfter < 10 * floor, `the dialog took ${shownAfter} ms, ten times the floor is ${Math.round(10 * floor)} ms`);
      // The GUI thread answers: a new window opens and its page starts.
      const opened = await app.session.executeAsync(`return await window.__KIV_IPC__.invoke('open_new_window', { x: 60, y: 60 });`);
      assert.deepEqual(opened, { ok: true, value: null });
      await waitFor('the second window', async () => (await desktop.windows()).filter((w) => w.title.startsWith('KIV Strovo')).length === 2, 10000);
    } finally {
      await app.close();
      await desktop.stop();
    }
  });
});
