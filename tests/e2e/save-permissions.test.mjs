// Save of a file that may not be replaced: one made read-only (0444), one
// that may be written in a folder that allows no new file, which the safe
// save needs beside it, and one that may run as a program (0755). Each Save
// shows "Save Failed" with the reason, and the file keeps its bytes and its
// mode. The permission bits count as they are set, also when the tests run
// as root.
import assert from 'node:assert/strict';
import { chmodSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { Desktop, launchApp, oneTaskDiagram, ScriptedDialogs, waitForStartUp } from './harness.mjs';
import { checkSaveFails } from './file-support.mjs';

// Opens with unsaved changes: its task has no step-type entry yet.
const DIAGRAM = oneTaskDiagram('Check');

describe('Save of a file that may not be replaced', () => {
  let desktop;
  before(async () => {
    desktop = await Desktop.start();
  });
  after(async () => {
    chmodSync(join(desktop.home, 'shut'), 0o755);
    await desktop?.stop();
  });

  // Writes the diagram to `name` in the home folder, or in a folder of it,
  // with `mode`, and then gives that folder `folderMode`.
  function place({ folder, name, mode = 0o644, folderMode }) {
    const into = folder ? join(desktop.home, folder) : desktop.home;
    if (folder) mkdirSync(into);
    const file = join(into, name);
    writeFileSync(file, DIAGRAM);
    chmodSync(file, mode);
    if (folderMode !== undefined) chmodSync(into, folderMode);
    return file;
  }

  const cases = [
    {
      what: 'a read-only file',
      make: () => place({ name: 'locked.kiv', mode: 0o444 }),
      reason: (file) => `cannot write ${file}: Permission denied`,
    },
    {
      what: 'a file in a folder that allows no new file',
      make: () => place({ folder: 'shut', name: 'inside.kiv', folderMode: 0o555 }),
      reason: (file) =>
        `cannot write ${file}: Permission denied (saving puts a new file in its place, which its folder does not allow)`,
    },
    {
      what: 'a file that may run as a program',
      make: () => place({ folder: 'bin', name: 'tool.kiv', mode: 0o755 }),
      reason: (file) => `cannot write ${file}: the file is a program (mode 0755 lets it run), and a save never replaces one`,
    },
  ];
  for (const { what, make, reason } of cases) {
    it(`shows "Save Failed" for ${what} and leaves it as it was`, async () => {
      const file = make();
      const name = file.slice(file.lastIndexOf('/') + 1);
      const mode = statSync(file).mode & 0o7777;
      const folder = file.slice(0, file.lastIndexOf('/'));
      const entries = readdirSync(folder).length;
      const dialogs = new ScriptedDialogs(join(desktop.root, `dialogs-${name}`));
      const app = await launchApp({ desktop, env: { KIV_TEST_DIALOGS: dialogs.folder } });
      try {
        await waitForStartUp(app.session);
        await checkSaveFails(app.session, dialogs, file, reason(file), 30000);
      } finally {
        await app.close();
      }
      assert.equal(readFileSync(file, 'utf8'), DIAGRAM);
      assert.equal(statSync(file).mode & 0o7777, mode);
      assert.equal(readdirSync(folder).length, entries);
    });
  }
});
