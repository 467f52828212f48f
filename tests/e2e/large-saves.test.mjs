// Save of a diagram whose text would be larger than a file the program
// opens: its task's documentation is all ">" on disk, which the writer
// writes as "&gt;", four times as long. Whether the file service refuses the
// text (just over the limit) or the page channel its message (larger than a
// call may carry), Save shows "Save Failed" with the reason, the document
// stays unsaved and the file keeps its bytes.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { Desktop, launchApp, oneTaskDiagram, ScriptedDialogs, waitForStartUp } from './harness.mjs';
import { checkSaveFails } from './file-support.mjs';

const MiB = 1024 * 1024;

const documented = (count) =>
  oneTaskDiagram('Check').replace(
    '<bpmn:task id="Task_t" name="Check" />',
    `<bpmn:task id="Task_t" name="Check"><bpmn:documentation>${'>'.repeat(count)}</bpmn:documentation></bpmn:task>`,
  );

describe('Save of a diagram too large to be opened again', () => {
  let desktop;
  before(async () => {
    desktop = await Desktop.start();
  });
  after(() => desktop?.stop());

  const cases = [
    {
      what: 'a text just over the 64 MiB a file may hold',
      name: 'just-over.kiv',
      count: 16 * MiB + 2048,
      reason: (file) => `cannot write ${file}: the text is larger than 64 MiB, the most that can be opened again`,
    },
    {
      what: 'a text whose message is larger than a call may carry',
      name: 'far-over.kiv',
      count: 24 * MiB,
      reason: () => 'call not taken: its message is larger than 86 MiB, the most one call may carry (a file of 64 MiB)',
    },
  ];
  for (const { what, name, count, reason } of cases) {
    it(`shows "Save Failed" for ${what} and keeps the document unsaved`, async () => {
      const file = join(desktop.home, name);
      const xml = documented(count);
      writeFileSync(file, xml);
      const dialogs = new ScriptedDialogs(join(desktop.root, `dialogs-${name}`));
      const app = await launchApp({ desktop, env: { KIV_TEST_DIALOGS: dialogs.folder } });
      try {
        await waitForStartUp(app.session);
        // It opens with unsaved changes: its task has no step-type entry yet.
        await checkSaveFails(app.session, dialogs, file, reason(file), 120000);
      } finally {
        await app.close();
      }
      assert.equal(readFileSync(file, 'utf8'), xml);
    });
  }
});
