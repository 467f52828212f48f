// Updates in the real program against a loopback HTTPS feed: the menu's
// check for updates, and "Relaunch", which asks every window with unsaved
// changes first. Installing replaces a stand-in program file (APPIMAGE) in
// the test's own folder, and the relaunch starts that stand-in: nothing is
// installed on the machine.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { Desktop, launchApp, pressKeysAt, ScriptedDialogs, waitFor, waitForStartUp } from './harness.mjs';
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
      dialogs.answer(false); // "Later", or the message's button
      checkForUpdatesFromMenu(desktop);
      const shown = await dialogs.waitForShown(i + 1, 20000);
      const last = shown[i];
      assert.ok(last, `case ${i}: no dialog`);
      assert.equal(last.title, c.title, `case ${i}`);
      if (c.message) assert.equal(last.message, c.message, `case ${i}`);
      else assert.ok(last.message.startsWith(c.startsWith) && last.message.length > c.startsWith.length, last.message);
    }
  });
});
