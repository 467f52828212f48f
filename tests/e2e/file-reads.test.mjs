// Files picked through File > Open that a read must not take whole: a
// device that never ends, a link to it, a FIFO without a writer, and a file
// far over the read limit. Each is refused at once with its reason in
// "Open Failed", the program's memory stays where it was, and the window
// stays as it was.
import assert from 'node:assert/strict';
import { symlinkSync, truncateSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { Desktop, launchApp, ScriptedDialogs, waitForStartUp } from './harness.mjs';
import { memoryMiB, openDescriptors, openShowingMessage, programPid, statusBar } from './file-support.mjs';

describe('File > Open of a file that a read cannot take whole', () => {
  let desktop;
  let app;
  let dialogs;
  let pid;
  let startPeak;
  before(async () => {
    desktop = await Desktop.start();
    dialogs = new ScriptedDialogs(join(desktop.root, 'dialogs'));
    app = await launchApp({ desktop, env: { KIV_TEST_DIALOGS: dialogs.folder } });
    await waitForStartUp(app.session);
    pid = programPid();
    startPeak = memoryMiB(pid).peak;
  });
  after(async () => {
    await app?.close();
    await desktop?.stop();
  });

  // Picks `path` in the Open dialog and waits for its refusal in "Open Failed".
  async function open(path, reason) {
    const failed = await openShowingMessage(app.session, dialogs, path);
    assert.equal(failed?.title, 'Open Failed', `after opening ${path}: ${JSON.stringify(failed)}`);
    assert.ok(failed.message.endsWith(`cannot read ${path}: ${reason}`), failed.message);
  }

  it('refuses a device, a link to it and a FIFO as not regular files, at once, holding nothing', async () => {
    const link = join(desktop.home, 'zero.kiv');
    symlinkSync('/dev/zero', link);
    const fifo = join(desktop.home, 'pipe.kiv');
    execFileSync('mkfifo', [fifo]);
    for (const path of ['/dev/zero', link, fifo]) await open(path, 'not a regular file');
    // A read of /dev/zero took gigabytes before; the FIFO's descriptor stayed open.
    const { peak } = memoryMiB(pid);
    console.log(`# program peak after the three opens: ${peak} MiB (at start ${startPeak} MiB)`);
    assert.ok(peak - startPeak < 64, `peak rose from ${startPeak} to ${peak} MiB`);
    assert.equal(openDescriptors(pid, fifo), 0);
    assert.deepEqual(await statusBar(app.session), ['Untitled', 'Saved']);
  });

  it('refuses a file over the read limit before any of it is held', async () => {
    const large = join(desktop.home, 'large.kiv');
    writeFileSync(large, '');
    truncateSync(large, 200 * 1024 * 1024);
    await open(large, 'the file is larger than 64 MiB, the most that is read');
    const { peak } = memoryMiB(pid);
    console.log(`# program peak after opening 200 MB: ${peak} MiB (at start ${startPeak} MiB)`);
    assert.ok(peak - startPeak < 64, `peak rose from ${startPeak} to ${peak} MiB`);
  });
});
