// A window whose web process dies (killed here, as an out-of-memory kill or
// a crash would end it): a native message says what was lost, the page is
// loaded again with the window's file as last saved (or a new diagram), and
// a page that dies again soon after is not loaded a third time.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';

import { Desktop, descendantsOf, launchApp, oneTaskDiagram, ScriptedDialogs, waitFor, waitForStartUp } from './harness.mjs';

const CONTROL = '\uE009';

const comm = (pid) => {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '';
  }
};

// The kernel keeps 15 characters of a process's name.
const isWebProcess = (pid) => comm(pid) === 'WebKitWebProces';

// The program running on this desktop, found by its private HOME.
function programPid(desktop) {
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry) || comm(entry) !== 'kiv-strovo') continue;
    try {
      if (readFileSync(`/proc/${entry}/environ`, 'utf8').split('\0').includes(`HOME=${desktop.home}`)) return Number(entry);
    } catch {
      // gone meanwhile
    }
  }
  return null;
}

// Kills the program's web processes, as the kernel's out-of-memory killer would.
function killWebProcesses(desktop) {
  const pid = programPid(desktop);
  assert.ok(pid, 'the program runs');
  const web = descendantsOf(pid).filter((p) => isWebProcess(p));
  assert.ok(web.length > 0, 'the program has a web process');
  for (const p of web) process.kill(p, 'SIGKILL');
  return web;
}

// The shell logs this line when a page of the window has started up.
const readyLines = (app) => app.log.lines().filter((line) => line.includes('window main ready')).length;

const titles = async (desktop) => (await desktop.windows().catch(() => [])).map((w) => w.title);

describe('a window whose web process dies', () => {
  it('says so, opens its file again as saved, and closes when the page dies again soon after', async () => {
    const desktop = await Desktop.start();
    const dialogs = new ScriptedDialogs(join(desktop.root, 'dialogs'));
    const file = join(desktop.home, 'intake.kiv');
    writeFileSync(file, oneTaskDiagram('Check the intake'));
    const app = await launchApp({ desktop, env: { KIV_TEST_DIALOGS: dialogs.folder, G_MESSAGES_DEBUG: 'kiv-strovo' } });
    try {
      await waitForStartUp(app.session);
      dialogs.answer(file);
      await app.session.keys([
        { type: 'keyDown', value: CONTROL }, { type: 'keyDown', value: 'o' },
        { type: 'keyUp', value: 'o' }, { type: 'keyUp', value: CONTROL },
      ]);
      await app.session.releaseActions();
      await waitFor('the file', async () => (await titles(desktop)).includes('KIV Strovo 0.4.6 \u2014 intake.kiv'));

      dialogs.answer(true, true);
      const first = killWebProcesses(desktop);
      const [, stopped] = await dialogs.waitForShown(2, 20000);
      assert.deepEqual(stopped && { title: stopped.title, kind: stopped.kind, message: stopped.message, buttons: stopped.buttons }, {
        title: 'Page Stopped',
        kind: 'error',
        message:
          'The page of this window stopped unexpectedly, and changes that were not saved in it are lost.\n\n' +
          'The window opens "intake.kiv" again as it was last saved.',
        buttons: ['OK'],
      });
      // The new page opened the file again: its name is back in the title,
      // set by the page itself, in a web process of its own.
      await waitFor('the page loaded again', async () => {
        const pid = programPid(desktop);
        const web = descendantsOf(pid).filter((p) => isWebProcess(p) && !first.includes(p));
        return web.length > 0 && (await titles(desktop)).includes('KIV Strovo 0.4.6 \u2014 intake.kiv');
      }, 30000);
      assert.equal(programPid(desktop) !== null, true);
      // The new page has taken its file and guards its close: it works.
      await waitFor('the new page started', () => readyLines(app) >= 2, 30000);

      killWebProcesses(desktop);
      const shown = await dialogs.waitForShown(3, 20000);
      assert.equal(shown[2]?.title, 'Page Stopped');
      assert.equal(
        shown[2].message,
        'The page of this window stopped again soon after it was loaded again, and changes that were not saved in it are lost.\n\n' +
          'The window closes now.',
      );
      await waitFor('the window to close', async () => (await titles(desktop)).length === 0, 20000);
    } finally {
      await app.close();
      await desktop.stop();
    }
  });

  it('starts an untitled window again with a new diagram', async () => {
    const desktop = await Desktop.start();
    const dialogs = new ScriptedDialogs(join(desktop.root, 'dialogs'));
    const app = await launchApp({ desktop, env: { KIV_TEST_DIALOGS: dialogs.folder } });
    try {
      await waitForStartUp(app.session);
      dialogs.answer(true);
      const first = killWebProcesses(desktop);
      const [stopped] = await dialogs.waitForShown(1, 20000);
      assert.equal(stopped?.title, 'Page Stopped');
      assert.match(stopped.message, /\n\nThe window starts again with a new diagram\.$/);
      await waitFor('a new web process', () => descendantsOf(programPid(desktop)).some((p) => isWebProcess(p) && !first.includes(p)), 30000);
      assert.deepEqual(await titles(desktop), ['KIV Strovo 0.4.6']);
    } finally {
      await app.close();
      await desktop.stop();
    }
  });
});
