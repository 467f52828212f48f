// Helpers of the file-service end-to-end tests: the program's own process
// and its memory, and the shortcut keys of the file flows.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, readlinkSync, realpathSync, writeFileSync } from 'node:fs';

import { binary, descendantsOf, waitFor } from './harness.mjs';

const CONTROL = '\uE009';
const SHIFT = '\uE008';

// The program's process (not its webview's), among this test's children.
export function programPid() {
  const program = realpathSync(binary);
  const pid = descendantsOf(process.pid).find((candidate) => {
    try {
      return readlinkSync(`/proc/${candidate}/exe`) === program;
    } catch {
      return false;
    }
  });
  if (!pid) throw new Error(`no process runs ${program}`);
  return pid;
}

// The process's resident memory now and at its peak so far, in MiB.
export function memoryMiB(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const kib = (name) => Number(status.match(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm'))[1]);
  return { now: Math.round(kib('VmRSS') / 1024), peak: Math.round(kib('VmHWM') / 1024) };
}

// Starts the process's peak anew from its memory now.
export function resetPeak(pid) {
  writeFileSync(`/proc/${pid}/clear_refs`, '5');
}

// The descriptors the process holds open on `path`.
export function openDescriptors(pid, path) {
  return readdirSync(`/proc/${pid}/fd`).filter((fd) => {
    try {
      return readlinkSync(`/proc/${pid}/fd/${fd}`) === path;
    } catch {
      return false;
    }
  }).length;
}

// Presses Ctrl (and Shift) with `key` in the page, as the file flows' shortcuts are.
export async function pressShortcut(session, key, { shift = false } = {}) {
  const mods = shift ? [CONTROL, SHIFT] : [CONTROL];
  await session.keys([
    ...mods.map((value) => ({ type: 'keyDown', value })),
    { type: 'keyDown', value: key },
    { type: 'keyUp', value: key },
    ...mods.reverse().map((value) => ({ type: 'keyUp', value })),
  ]);
  await session.releaseActions();
}

// Picks `path` in File > Open (Ctrl+O) and waits for the message that
// follows; answers the message shown, or null when none came in a minute.
export async function openShowingMessage(session, dialogs, path) {
  const before = dialogs.shown().length;
  dialogs.answer(path, true);
  await pressShortcut(session, 'o');
  await waitFor(`the message after opening ${path}`, () => dialogs.shown().length >= before + 2).catch(() => {});
  return dialogs.shown()[before + 1] ?? null;
}

// Opens `file` with File > Open (Ctrl+O), saves it with Ctrl+S and checks
// that Save shows "Save Failed" with `reason` and the document stays unsaved.
// The file must open with unsaved changes. `bound` is each wait's limit.
export async function checkSaveFails(session, dialogs, file, reason, bound) {
  const name = file.slice(file.lastIndexOf('/') + 1);
  dialogs.answer(file, true);
  await pressShortcut(session, 'o');
  await waitFor('the file opened', async () => (await statusBar(session))[0] === file, bound);
  await pressShortcut(session, 's');
  const [, failed] = await dialogs.waitForShown(2, bound);
  assert.ok(failed, `no message after Save: ${JSON.stringify(dialogs.shown())}`);
  assert.equal(failed.title, 'Save Failed');
  assert.equal(failed.message, `Could not save "${name}":\n\n${reason}`);
  assert.deepEqual(await statusBar(session), [file, 'Unsaved changes']);
}

// The status bar's file name and its saved or unsaved indicator.
export function statusBar(session) {
  return session.execute(
    'return [document.querySelector(".status-path")?.textContent, document.querySelector(".status-indicator")?.textContent]',
  );
}

// Reads the file of `size` bytes at `path` `count` times at once from the
// page, none awaited before all are asked, and counts the outcomes:
// "delivered", "short", or the error's text.
export function floodOfReads(session, path, count, size) {
  return session.executeAsync(`
    const [path, count, size] = arguments;
    const ipc = window.__KIV_IPC__;
    const outcomes = [];
    for (let i = 0; i < count; i++) {
      outcomes.push(ipc.invoke('plugin:fs|read_text_file', { path }).then(
        (bytes) => (bytes.length === size ? 'delivered' : 'short'), (error) => String(error)));
    }
    const counts = {};
    for (const outcome of await Promise.all(outcomes)) counts[outcome] = (counts[outcome] ?? 0) + 1;
    return counts;`, [path, count, size]);
}
