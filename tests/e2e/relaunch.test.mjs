// Updates in the real program against a loopback HTTPS feed: the menu's
// check for updates, and "Relaunch", which asks every window with unsaved
// changes first. Installing replaces a stand-in program file (APPIMAGE) in
// the test's own folder, and the relaunch starts that stand-in: nothing is
// installed on the machine.
import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { Desktop, launchApp, oneTaskDiagram, pressKeysAt, ScriptedDialogs, settle, settleEveryWindow, waitFor, waitForStartUp } from './harness.mjs';
import { MANIFEST_PATH, startUpdateFeed } from './update-feed.mjs';

// F10 opens the application menu; its third row is "Check for Updates…".
function checkForUpdatesFromMenu(desktop, x = 500, y = 500) {
  pressKeysAt(desktop, x, y, 'F10', 'Down', 'Down', 'Return');
}

const manifestRequests = (feed) => feed.requests.filter((r) => r.path === MANIFEST_PATH).length;

describe('update check on request', () => {
  let desktop;
  let feed;
  let dialogs;
  let app;

  before(async () => {
    desktop = await Desktop.start();
    // Nothing newer at start-up, so that the start-up check asks nothing.
    feed = await startUpdateFeed({ version: '0.0.1' });
    dialogs = new ScriptedDialogs(join(desktop.root, 'dialogs'));
    app = await launchApp({ desktop, env: { ...feed.env, KIV_TEST_DIALOGS: dialogs.folder } });
    await waitForStartUp(app.session);
    await waitFor('the start-up check', () => manifestRequests(feed) >= 1);
  });
  after(async () => {
    await app?.close();
    await feed?.stop();
    await desktop?.stop();
  });

  it('asks to relaunch for a newer release, and tells of no update, a failing feed and a bad signature', async () => {
    const cases = [
      { feed: { version: '9.9.9' }, title: 'Update Ready',
        message: 'KIV Strovo 9.9.9 has been downloaded and is ready to install.\n\nRelaunch now to apply the update?' },
      { feed: { version: '0.0.1' }, title: 'No Updates Available', message: 'KIV Strovo is up to date.' },
      { feed: { version: '9.9.9', manifestStatus: 500 }, title: 'Update Error',
        message: 'Failed to check for updates:\n\nCould not fetch a valid release JSON from the remote' },
      { feed: { version: '9.9.9', manifestStatus: 200, signature: 'wrong' }, title: 'Update Error', startsWith: 'Failed to check for updates:\n\n' },
    ];
    for (const [i, c] of cases.entries()) {
      feed.set(c.feed);
      checkForUpdatesFromMenu(desktop);
      const shown = await dialogs.waitForShown(i + 1, 20000);
      // The check's answer and its "update:ready" reach the page while the
      // question is open, so that it is asked once; then "Later", or the
      // message's button.
      await settle(app.session);
      dialogs.answer(false);
      await waitFor(`case ${i}: the answer taken`, () => dialogs.pending() === 0);
      const last = shown[i];
      assert.ok(last, `case ${i}: no dialog`);
      assert.equal(last.title, c.title, `case ${i}`);
      if (c.message) assert.equal(last.message, c.message, `case ${i}`);
      else assert.ok(last.message.startsWith(c.startsWith) && last.message.length > c.startsWith.length, last.message);
    }
  });
});

const CONTROL = '\uE009';
const pressCtrlO = async (session) => {
  await session.keys([
    { type: 'keyDown', value: CONTROL }, { type: 'keyDown', value: 'o' },
    { type: 'keyUp', value: 'o' }, { type: 'keyUp', value: CONTROL },
  ]);
  await session.releaseActions();
};
const status = (session) =>
  session.execute('return [document.querySelector(".status-path")?.textContent, document.querySelector(".status-indicator")?.textContent]');

describe('"Relaunch" with unsaved changes in two windows', () => {
  let desktop;
  let feed;
  let dialogs;
  let app;
  let programFile;
  let marker;
  let newProgram;
  const files = {};

  before(async () => {
    desktop = await Desktop.start();
    // The stand-in program file that the installation replaces, and the
    // package that takes its place: started by the relaunch, it only
    // writes down its arguments.
    mkdirSync(join(desktop.root, 'apps'));
    programFile = join(desktop.root, 'apps', 'kiv-strovo.AppImage');
    marker = join(desktop.root, 'relaunched.txt');
    writeFileSync(programFile, '#!/bin/sh\nexit 0\n');
    chmodSync(programFile, 0o755);
    newProgram = `#!/bin/sh\necho "relaunched $*" > '${marker}'\n`;
    feed = await startUpdateFeed({ version: '0.0.1', package: newProgram });
    dialogs = new ScriptedDialogs(join(desktop.root, 'dialogs'));
    for (const name of ['first.kiv', 'second.kiv']) {
      files[name] = join(desktop.home, name);
      writeFileSync(files[name], oneTaskDiagram(`Task of ${name}`));
    }
    app = await launchApp({ desktop, env: { ...feed.env, APPIMAGE: programFile, KIV_TEST_DIALOGS: dialogs.folder } });
    const { session } = app;
    await waitForStartUp(session);
    await waitFor('the start-up check', () => manifestRequests(feed) >= 1);
    // Both files open with unsaved changes (their step-type entries are new):
    // the first in this window, the second in a new one.
    dialogs.answer(files['first.kiv'], files['second.kiv']);
    await pressCtrlO(session);
    await session.waitForScript('the first file', `return document.querySelector(".status-path")?.textContent === ${JSON.stringify(files['first.kiv'])}`);
    await pressCtrlO(session);
    await waitFor('two windows', async () => (await session.windowHandles()).length === 2);
    const main = await session.currentWindow();
    await session.switchToWindow((await session.windowHandles()).find((h) => h !== main));
    await waitForStartUp(session);
    assert.deepEqual(await status(session), [files['second.kiv'], 'Unsaved changes']);
    await session.switchToWindow(main);
    assert.deepEqual(await status(session), [files['first.kiv'], 'Unsaved changes']);
    feed.set({ version: '9.9.9' });
  });
  after(async () => {
    await app?.close();
    await feed?.stop();
    await desktop?.stop();
  });

  // The menu's check makes both windows ask "Update Ready" (the checking
  // window once): the first question shown is answered "Later", the second
  // "Relaunch", then `unsaved` answer the unsaved-changes questions.
  async function relaunch(...unsaved) {
    const before = dialogs.shown().length;
    checkForUpdatesFromMenu(desktop);
    await waitFor('both update questions', () => dialogs.shown().length >= before + 2, 20000);
    await settleEveryWindow(app.session);
    const ready = dialogs.shown().slice(before);
    assert.deepEqual(ready.map((d) => d.title), ['Update Ready', 'Update Ready']);
    dialogs.answer(false, true, ...unsaved);
    return before + 2;
  }

  it('asks nothing more and keeps everything when the first question is dismissed', async () => {
    const from = await relaunch(null);
    await waitFor('the unsaved-changes question', () => dialogs.shown().length >= from + 1, 10000);
    await settleEveryWindow(app.session);
    const asked = dialogs.shown().slice(from);
    assert.equal(asked.length, 1, JSON.stringify(asked));
    assert.equal(asked[0].title, 'Unsaved Changes');
    assert.match(asked[0].message, /^"(first|second)\.kiv" has unsaved changes\.$/);
    assert.deepEqual(asked[0].buttons, ['Save', "Don't Save"]);
    assert.equal(existsSync(marker), false);
    assert.equal(readFileSync(programFile, 'utf8'), '#!/bin/sh\nexit 0\n');
    assert.equal((await app.session.windowHandles()).length, 2);
    assert.deepEqual(await status(app.session), [files['first.kiv'], 'Unsaved changes']);
  });

  it('saves on "Save", goes on after "Don\'t Save", then installs and relaunches', async () => {
    const originals = Object.fromEntries(Object.entries(files).map(([name, path]) => [name, readFileSync(path, 'utf8')]));
    const from = await relaunch(true, false);
    await waitFor('the relaunch', () => existsSync(marker), 20000);
    const asked = dialogs.shown().slice(from);
    assert.deepEqual(asked.map((d) => d.title), ['Unsaved Changes', 'Unsaved Changes']);
    const [saved, discarded] = asked.map((d) => d.message.match(/^"([^"]+)"/)[1]);
    assert.deepEqual([saved, discarded].sort(), ['first.kiv', 'second.kiv']);
    // The first window asked saved its diagram with its new step-type entry;
    // the other kept its file as it was.
    assert.notEqual(readFileSync(files[saved], 'utf8'), originals[saved]);
    assert.match(readFileSync(files[saved], 'utf8'), new RegExp(`name="Task of ${saved.replace('.', '\\.')}"`));
    assert.equal(readFileSync(files[discarded], 'utf8'), originals[discarded]);
    assert.match(readFileSync(marker, 'utf8'), /^relaunched/);
    assert.equal(readFileSync(programFile, 'utf8'), newProgram);
    await waitFor('the program to end', async () => (await desktop.windows()).length === 0, 10000);
  });
});
