// A native dialog that a page opened goes with the page: when the window's
// web process dies while the dialog waits for an answer, the dialog closes
// and only "Page Stopped" stays over the window.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { describe, it } from 'node:test';

import { Desktop, launchApp, run, waitFor, waitForStartUp } from './harness.mjs';
import { webProcesses } from './program-processes.mjs';

const SHOTS = process.env.KIV_TEST_SHOTS;

// The names of the program's windows on screen (mapped, larger than GTK's
// 10x10 helper windows); a file chooser may show the program's name.
async function shown(desktop) {
  const ids = await run('xdotool', ['search', '--onlyvisible', '--class', 'kiv-strovo'], { env: desktop.env() }).catch(() => '');
  const names = [];
  for (const id of ids.split('\n').filter(Boolean)) {
    const geometry = await run('xdotool', ['getwindowgeometry', id], { env: desktop.env() }).catch(() => '');
    if (/Geometry: 10x10\b/.test(geometry) || !geometry) continue;
    names.push((await run('xdotool', ['getwindowname', id], { env: desktop.env() }).catch(() => '')).trim());
  }
  return names.sort();
}

describe('a dialog of a page that dies', () => {
  const cases = [
    { what: 'a question', command: 'plugin:dialog|ask', args: { message: 'Keep the draft?', title: 'Left Behind', kind: 'info' } },
    { what: 'a file chooser', command: 'plugin:dialog|open', args: { title: 'Left Behind', multiple: false, filters: [] } },
  ];
  for (const c of cases) {
    it(`closes when the page stops: ${c.what}`, async () => {
      const desktop = await Desktop.start();
      const app = await launchApp({ desktop });
      try {
        await waitForStartUp(app.session);
        const main = await shown(desktop);
        // Not awaited: the answer never comes to this page.
        await app.session.execute('window.__KIV_IPC__.invoke(arguments[0], arguments[1]); return true;', [c.command, c.args]);
        await waitFor('the dialog', async () => (await shown(desktop)).length === main.length + 1, 20000);

        const web = webProcesses(desktop);
        assert.ok(web.length > 0, 'the program has a web process');
        for (const pid of web) process.kill(pid, 'SIGKILL');

        await waitFor('the page stopped message', async () => (await shown(desktop)).includes('Page Stopped'), 20000);
        await waitFor('the page\'s dialog to close', async () => (await shown(desktop)).length === main.length + 1, 10000);
        if (SHOTS) spawnSync('import', ['-display', desktop.display, '-window', 'root', join(SHOTS, `dead-page-${c.command.split('|')[1]}.png`)]);
        assert.deepEqual(await shown(desktop), [...main, 'Page Stopped'].sort());
      } finally {
        await app.close();
        await desktop.stop();
      }
    });
  }
});
