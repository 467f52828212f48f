// The desktop's clipboard as another program on the desktop sees it
// (tests/platform/test_clipboard.cpp): what it holds now, and a holder that
// puts a text of its own there, as a password manager would.
import { spawn, spawnSync } from 'node:child_process';

import { waitFor } from './harness.mjs';

const CLIPBOARD_TOOL = process.env.KIV_TEST_CLIPBOARD;

function tool() {
  if (!CLIPBOARD_TOOL) throw new Error('KIV_TEST_CLIPBOARD names the clipboard tool');
  return CLIPBOARD_TOOL;
}

// The clipboard's text, or null when its owner gives none.
export function readClipboard(desktop) {
  const done = spawnSync(tool(), ['read'], { env: desktop.env(), encoding: 'utf8' });
  if (done.status === 3) return null;
  if (done.status !== 0) throw new Error(`reading the clipboard failed: ${done.stderr}`);
  return done.stdout;
}

// Waits until the clipboard holds `expected` (a text or a test of the text)
// and answers the text.
export function waitForClipboard(desktop, what, expected) {
  const holds = typeof expected === 'function' ? expected : (text) => text === expected;
  return waitFor(what, () => {
    const text = readClipboard(desktop);
    return text !== null && holds(text) ? { text } : null;
  }).then(({ text }) => text);
}

// Another program takes the clipboard with `text` and holds it until
// release() or until the clipboard is taken from it.
export async function holdClipboard(desktop, text) {
  const holder = spawn(tool(), ['own', text], { env: desktop.env(), stdio: ['ignore', 'pipe', 'inherit'] });
  let said = '';
  holder.stdout.on('data', (chunk) => (said += chunk));
  await waitFor('the clipboard to be held', () => said.includes('owned') || holder.exitCode !== null);
  if (!said.includes('owned')) throw new Error(`the clipboard holder ended with ${holder.exitCode}`);
  return {
    release: () =>
      new Promise((resolve) => {
        if (holder.exitCode !== null) return resolve();
        holder.once('exit', resolve);
        holder.kill();
      }),
  };
}
