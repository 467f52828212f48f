// "Relaunch" while a window's page hangs in the middle of its question about
// unsaved changes (its web process stopped): the relaunch ends with a text
// instead of waiting for ever, nothing is installed, and another
// "Relaunch" meanwhile is turned down at once instead of waiting too.
import assert from 'node:assert/strict';
import { chmodSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';

import { Desktop, launchApp, oneTaskDiagram, ScriptedDialogs, waitFor, waitForStartUp } from './harness.mjs';
import { webProcesses } from './program-processes.mjs';
import { startUpdateFeed } from './update-feed.mjs';

const CONTROL = '\uE009';
const UNRESPONSIVE =
  'A window stopped responding while it asked whether to save its changes, so the update was not installed. ' +
  'It is still ready: choose "Relaunch" again once the window responds or is closed.';
const BUSY = 'The windows are already being asked about a relaunch for the update; answer their questions first.';

describe('"Relaunch" while a window\'s page hangs in its question', () => {
  it('ends with a text, installs nothing, and turns down another "Relaunch" at once', async () => {
    const desktop = await Desktop.start();
    mkdirSync(join(desktop.root, 'apps'));
    const programFile = join(desktop.root, 'apps', 'kiv-strovo.AppImage');
    writeFileSync(programFile, '#!/bin/sh\nexit 0\n');
    chmodSync(programFile, 0o755);
    const feed = await startUpdateFeed({ version: '0.0.1', package: '#!/bin/sh\nexit 0\n# new\n' });
    const dialogs = new ScriptedDialogs(join(desktop.root, 'dialogs'));
    const file = join(desktop.home, 'draft.kiv');
    writeFileSync(file, oneTaskDiagram('Draft task'));
    const app = await launchApp({ desktop, env: { ...feed.env, APPIMAGE: programFile, KIV_TEST_DIALOGS: dialogs.folder } });
    const { session } = app;
    let hung = null;
    try {
      await waitForStartUp(session);
      // The first window shows a file with unsaved changes (its step-type
      // entry is new), so that it asks before a relaunch.
      dialogs.answer(file);
      await session.keys([
        { type: 'keyDown', value: CONTROL }, { type: 'keyDown', value: 'o' },
        { type: 'keyUp', value: 'o' }, { type: 'keyUp', value: CONTROL },
      ]);
      await session.releaseActions();
      await session.waitForScript('the file', 'return document.querySelector(".status-indicator")?.textContent === "Unsaved changes"', 20000);
      const main = await session.currentWindow();
      const opened = await session.executeAsync("return await window.__KIV_IPC__.invoke('open_new_window', { x: 60, y: 60 });");
      assert.deepEqual(opened, { ok: true, value: null });
      await waitFor('two windows', async () => (await session.windowHandles()).length === 2, 30000);
      await session.switchToWindow((await session.windowHandles()).find((h) => h !== main));
      await waitForStartUp(session);

      // Both windows hear of the update; both answer "Later".
      feed.set({ version: '9.9.9' });
      dialogs.answer(false, false);
      const checked = await session.executeAsync("return await window.__KIV_IPC__.invoke('check_for_updates');");
      assert.deepEqual(checked, { ok: true, value: '9.9.9' });
      await waitFor('both update questions', () => dialogs.shown().filter((d) => d.title === 'Update Ready').length === 2, 20000);

      // "Relaunch" from the second (clean) window: the first window is asked
      // next, takes the question and shows it, and then hangs.
      await session.execute(`window.__relaunched = null;
        window.__KIV_IPC__.invoke('install_update').then(
          (value) => { window.__relaunched = { ok: true, value }; },
          (error) => { window.__relaunched = { ok: false, error: String(error) }; });
        return true;`);
      await waitFor('the unsaved-changes question', () => dialogs.shown().some((d) => d.title === 'Unsaved Changes'), 20000);
      const web = webProcesses(desktop);
      assert.equal(web.length, 2, 'one web process per window');
      hung = web[0];
      process.kill(hung, 'SIGSTOP');

      const again = await session.executeAsync(`return await Promise.race([
        window.__KIV_IPC__.invoke('install_update').then((value) => ({ value }), (error) => ({ error: String(error) })),
        new Promise((resolve) => setTimeout(() => resolve('still waiting'), 5000))]);`);
      assert.deepEqual(again, { ok: true, value: { error: BUSY } });

      const ended = await waitFor('the relaunch to end', () => session.execute('return window.__relaunched'), 60000);
      assert.deepEqual(ended, { ok: false, error: UNRESPONSIVE });
      assert.equal(readFileSync(programFile, 'utf8'), '#!/bin/sh\nexit 0\n');
      assert.equal((await session.windowHandles()).length, 2);
    } finally {
      if (hung) process.kill(hung, 'SIGKILL');
      await app.close();
      await feed.stop();
      await desktop.stop();
    }
  });
});
