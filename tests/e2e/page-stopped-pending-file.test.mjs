// A window opened for a file whose page dies as soon as it has loaded,
// before it took the file queued for it: "Page Stopped" says what the
// window does next, and the window does just that.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';

import { binary, Desktop, oneTaskDiagram, pressKeysAt, ScriptedDialogs, waitFor } from './harness.mjs';
import { webProcesses } from './program-processes.mjs';

const SECOND = 'window-w0000000000000000';

describe('a page that dies before it took its queued file', () => {
  it('is told to open that file, and opens it', async () => {
    const desktop = await Desktop.start();
    const dialogs = new ScriptedDialogs(join(desktop.root, 'dialogs'));
    const files = ['first.kiv', 'queued.kiv'].map((name) => join(desktop.home, name));
    for (const file of files) writeFileSync(file, oneTaskDiagram('Task'));
    const program = spawn(binary, [], { env: desktop.env({ KIV_TEST_DIALOGS: dialogs.folder, G_MESSAGES_DEBUG: 'kiv-strovo' }), stdio: ['ignore', 'pipe', 'pipe'] });
    let log = '';
    program.stdout.on('data', (d) => (log += d));
    program.stderr.on('data', (d) => (log += d));
    try {
      await waitFor('the first page', () => /window main ready/.test(log), 60000);
      // The first file opens here with unsaved changes, so the second opens
      // in a new window, queued for its page.
      dialogs.answer(files[0]);
      pressKeysAt(desktop, 600, 400, 'ctrl+o');
      await waitFor('the first file', async () => (await desktop.windows()).some((w) => w.title.endsWith('first.kiv')), 20000);
      dialogs.answer(files[1], true);
      pressKeysAt(desktop, 600, 400, 'ctrl+o');
      await waitFor('the new window\'s page', () => log.includes(`window ${SECOND} loaded`), 30000);
      const [, page] = webProcesses(desktop);
      process.kill(page, 'SIGKILL');

      const stopped = (await dialogs.waitForShown(3, 20000))[2];
      assert.equal(stopped?.title, 'Page Stopped');
      assert.ok(!log.includes(`window ${SECOND} ready`), 'the page died before it started up');
      await waitFor('the page loaded again', () => log.split(`window ${SECOND} ready`).length === 2, 30000);
      const titles = (await desktop.windows()).map((w) => w.title).sort();
      assert.deepEqual(titles, ['KIV Strovo 0.4.6 \u2014 first.kiv', 'KIV Strovo 0.4.6 \u2014 queued.kiv']);
      assert.match(stopped.message, /\n\nThe window opens "queued\.kiv" again as it was last saved\.$/);
    } finally {
      program.kill('SIGKILL');
      await desktop.stop();
    }
  });
});
