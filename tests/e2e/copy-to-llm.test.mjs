// The quick bar's hand-offs in the real program: "Copy to LLM" puts the
// diagram's XML on the desktop's clipboard, and a prompt card its text.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { launchApp, waitForStartUp } from './harness.mjs';

const GUIDE = 'https://kivstrovo.example/llms.txt';

async function click(session, css) {
  const element = await session.findElement(css);
  await session.command('POST', `/element/${element}/click`, {});
}

// What the clipboard holds, read back through the page.
async function clipboardText(session) {
  const read = await session.executeAsync('return await navigator.clipboard.readText();');
  assert.equal(read.ok, true, `reading the clipboard: ${read.error}`);
  return read.value;
}

describe('quick bar hand-offs', () => {
  let app;

  before(async () => {
    app = await launchApp();
    await waitForStartUp(app.session);
  });

  after(async () => {
    await app?.close();
  });

  it('Copy to LLM puts the diagram XML on the clipboard and reads Copied!', async () => {
    const { session } = app;
    await click(session, '[data-testid="copy-to-llm"]');
    await session.waitForScript(
      'Copied!',
      'return document.querySelector("[data-testid=\\"copy-to-llm\\"]").textContent.trim() === "Copied!"',
      5000,
    );
    const text = await clipboardText(session);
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
    assert.equal(await clipboardText(session), `Using ${GUIDE}, execute the attached .kiv workflow`);
  });
});
