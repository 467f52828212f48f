// The page and the desktop's clipboard in the real program: "Copy to LLM"
// puts the diagram's XML there and a prompt card its text, as another
// program reads them back; page script reads nothing that another program
// put there, while the user's own Ctrl+V still pastes into a text field.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { holdClipboard, readClipboard, waitForClipboard } from './clipboard-support.mjs';
import { Desktop, launchApp, pressKeysAt, settle, waitForStartUp } from './harness.mjs';

const GUIDE = 'https://kivstrovo.example/llms.txt';
const SECRET = 'hunter2: the password manager\'s secret';

async function click(session, css) {
  const element = await session.findElement(css);
  await session.command('POST', `/element/${element}/click`, {});
}

describe('the page and the clipboard', () => {
  let desktop;
  let app;

  before(async () => {
    desktop = await Desktop.start();
    app = await launchApp({ desktop });
    await waitForStartUp(app.session);
  });

  after(async () => {
    await app?.close();
    await desktop?.stop();
  });

  it('Copy to LLM puts the diagram XML on the clipboard and reads Copied!', async () => {
    const { session } = app;
    await click(session, '[data-testid="copy-to-llm"]');
    await session.waitForScript(
      'Copied!',
      'return document.querySelector("[data-testid=\\"copy-to-llm\\"]").textContent.trim() === "Copied!"',
      5000,
    );
    const text = await waitForClipboard(desktop, 'the XML on the clipboard', (t) => t.includes('<bpmn:definitions '));
    assert.match(text, /^<\?xml version="1.0" encoding="UTF-8"\?>\n<bpmn:definitions /);
    assert.match(text, /<bpmn:process id="Process_1" name="Untitled Workflow"/);
    assert.match(text, /<kiv:workflowMeta /);
  });

  it('a prompt card puts its text on the clipboard', async () => {
    const { session } = app;
    await click(session, '.qb-action[title="Build prompts to generate .kiv files"]');
    await session.execute(
      '[...document.querySelectorAll(".card-header")].find((h) => h.textContent.includes("Execute workflow")).click()',
    );
    await click(session, '.card-copy');
    await session.waitForScript('the card to read Copied!', 'return document.querySelector(".card-copy")?.textContent.trim() === "Copied!"', 5000);
    await waitForClipboard(desktop, 'the card on the clipboard', `Using ${GUIDE}, execute the attached .kiv workflow`);
  });

  it('page script reads nothing of what another program put on the clipboard; Ctrl+V still pastes', async () => {
    const { session } = app;
    const holder = await holdClipboard(desktop, SECRET);
    try {
      assert.equal(readClipboard(desktop), SECRET);
      // Each way a script could read: the paste command into a field of its
      // own, and the asynchronous clipboard API's two reads. A read that
      // never settles has read nothing either.
      const seen = await session.executeAsync(`
        const field = document.createElement('textarea');
        document.body.append(field);
        field.focus();
        let pasteEvents = 0;
        document.addEventListener('paste', () => (pasteEvents += 1), { once: true });
        const command = document.execCommand('paste');
        const pasted = field.value;
        field.remove();
        const pending = new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(() => done('pending'), 0))));
        const outcome = (read) => Promise.race([read.then((value) => ({ value }), (error) => ({ refused: error.name })), pending]);
        const readText = await outcome(navigator.clipboard.readText());
        const read = await outcome(navigator.clipboard.read().then(async (items) => {
          const texts = [];
          for (const item of items) for (const type of item.types) texts.push(await (await item.getType(type)).text());
          return texts.join('|');
        }));
        return { command, pasted, pasteEvents, readText, read };`);
      assert.equal(seen.ok, true, seen.error);
      const { command, pasted, pasteEvents, readText, read } = seen.value;
      assert.deepEqual({ command, pasted, pasteEvents }, { command: false, pasted: '', pasteEvents: 0 });
      for (const [what, outcome] of [['readText', readText], ['read', read]]) {
        assert.ok(!JSON.stringify(outcome).includes('hunter2'), `${what} read the secret: ${JSON.stringify(outcome)}`);
      }

      // The user's own Ctrl+V, through the X server, into the types search.
      await session.execute('if (!document.querySelector(".create")) document.querySelector(\'.activity-btn[title^="Types"]\').click()');
      await session.waitForScript('the types panel', 'return !!document.querySelector(\'input[placeholder="Search types..."]\')');
      await session.execute('document.querySelector(\'input[placeholder="Search types..."]\').focus()');
      await settle(session);
      const [window] = await desktop.windows();
      pressKeysAt(desktop, window.x + window.width / 2, window.y + window.height / 2, 'ctrl+v');
      await session.waitForScript(
        'the paste in the search field',
        `return document.querySelector('input[placeholder="Search types..."]').value === ${JSON.stringify(SECRET)}`,
      );
      assert.equal(readClipboard(desktop), SECRET, 'the clipboard still holds what the other program put there');
    } finally {
      await holder.release();
    }
  });
});
