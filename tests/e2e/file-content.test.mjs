// Opening and saving files that the editor cannot take whole, in the real
// program: a file whose reading leaves content out says so once, in a
// native message, and stays open; a diagram that cannot be written is
// "Save Failed" with the reason, by Save and by the close question's Save,
// and the window keeps its unsaved changes. Native dialogs are answered
// from a script (KIV_TEST_DIALOGS).
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';

import { Desktop, launchApp, pressKeysAt, ScriptedDialogs, settle, waitForStartUp } from './harness.mjs';

const ODD = new URL('../../web/editor/test-fixtures/odd-files/', import.meta.url);
const CONTROL = '\uE009';

async function press(session, ...pressed) {
  await session.keys([
    ...pressed.map((value) => ({ type: 'keyDown', value })),
    ...[...pressed].reverse().map((value) => ({ type: 'keyUp', value })),
  ]);
  await session.releaseActions();
}

const status = (session) =>
  session.execute(
    'return [document.querySelector(".status-path")?.textContent, document.querySelector(".status-indicator")?.textContent]',
  );

// Vendor content whose elements sit in two namespaces that one element binds
// to prefixes the diagram format uses for others: the reader gives them
// made-up prefixes that nothing declares, and the writer cannot name them.
// It has no step-type entries yet, so it opens with unsaved changes.
const UNWRITABLE = `<?xml version="1.0" encoding="UTF-8"?>
<bpmn:definitions xmlns:bpmn="http://www.omg.org/spec/BPMN/20100524/MODEL" xmlns:bpmndi="http://www.omg.org/spec/BPMN/20100524/DI" xmlns:dc="http://www.omg.org/spec/DD/20100524/DC" id="D" targetNamespace="urn:x">
<bpmn:process id="P"><bpmn:task id="T" name="vendor data"><bpmn:extensionElements><v:x xmlns:v="urn:v" xmlns:dc="urn:one" xmlns:di="urn:two"><dc:a /><di:b /></v:x></bpmn:extensionElements></bpmn:task></bpmn:process>
<bpmndi:BPMNDiagram id="BD"><bpmndi:BPMNPlane id="BP" bpmnElement="P"><bpmndi:BPMNShape id="T_di" bpmnElement="T"><dc:Bounds x="200" y="120" width="100" height="80" /></bpmndi:BPMNShape></bpmndi:BPMNPlane></bpmndi:BPMNDiagram>
</bpmn:definitions>`;

async function withProgram(name, run) {
  const desktop = await Desktop.start();
  const dialogs = new ScriptedDialogs(join(desktop.root, `dialogs-${name}`));
  const app = await launchApp({ desktop, env: { KIV_TEST_DIALOGS: dialogs.folder } });
  try {
    await waitForStartUp(app.session);
    await run({ desktop, dialogs, session: app.session });
  } finally {
    await app.close();
    await desktop.stop();
  }
}

describe('files the editor cannot take whole', () => {
  it('says once what opening left out, keeps the diagram open, and saves it without that', async () => {
    await withProgram('dropped', async ({ desktop, dialogs, session }) => {
      const file = join(desktop.home, 'dup-id-silent-drop.bpmn');
      writeFileSync(file, readFileSync(new URL('dup-id-silent-drop.bpmn', ODD)));
      dialogs.answer(file, true);
      await press(session, CONTROL, 'o');
      const [, told] = await dialogs.waitForShown(2, 30000);
      assert.ok(told, 'no message about the content left out');
      assert.deepEqual(
        { title: told.title, message: told.message, buttons: told.buttons },
        {
          title: 'Content Left Out',
          message:
            '"dup-id-silent-drop.bpmn" holds 2 parts that could not be read and are not in the diagram:\n\n' +
            '\u2022 subProcess "A"\n\u2022 reference "Inner"\n\nSaving writes the file without them.',
          buttons: ['OK'],
        },
      );
      assert.equal(
        await session.waitForScript('the task drawn', 'return document.querySelector(\'[data-element-id="A"]\') !== null', 30000),
        true,
      );
      assert.equal((await status(session))[0], file);

      pressKeysAt(desktop, 640, 400, 'ctrl+s');
      await session.waitForScript('the save', 'return document.querySelector(".status-indicator")?.textContent === "Saved"', 30000);
      const saved = readFileSync(file, 'utf8');
      assert.ok(saved.includes('name="first"') && !saved.includes('inner work'), saved);
      await settle(session);
      assert.equal(dialogs.shown().length, 2, 'one message, once');
    });
  });

  it('shows "Save Failed" with the reason when the diagram cannot be written, by Save and by the close question', async () => {
    await withProgram('unwritable', async ({ desktop, dialogs, session }) => {
      const file = join(desktop.home, 'vendor.bpmn');
      writeFileSync(file, UNWRITABLE);
      dialogs.answer(file);
      await press(session, CONTROL, 'o');
      await session.waitForScript('the file open', `return document.querySelector(".status-path")?.textContent === ${JSON.stringify(file)}`, 30000);
      assert.deepEqual(await status(session), [file, 'Unsaved changes']);

      dialogs.answer(true);
      pressKeysAt(desktop, 640, 400, 'ctrl+s');
      const [, failed] = await dialogs.waitForShown(2, 30000);
      assert.equal(failed?.title, 'Save Failed');
      assert.match(failed.message, /^Could not save "vendor\.bpmn":\n\nno namespace uri given for prefix <ns\d+>$/);
      assert.deepEqual(await status(session), [file, 'Unsaved changes']);
      assert.equal(readFileSync(file, 'utf8'), UNWRITABLE);

      // The close question's Save fails the same way: the window stays.
      dialogs.answer(true, true);
      pressKeysAt(desktop, 640, 400, 'ctrl+w');
      const shown = await dialogs.waitForShown(4, 30000);
      assert.deepEqual(shown.slice(2).map(({ title }) => title), ['Unsaved Changes', 'Save Failed']);
      await settle(session);
      assert.equal((await desktop.windows()).length, 1);
      assert.deepEqual(await status(session), [file, 'Unsaved changes']);
      assert.equal(readFileSync(file, 'utf8'), UNWRITABLE);
    });
  });
});
