// Start-up checks that find nothing to install, in the real program over a
// loopback HTTPS feed: a package whose signature does not verify, a feed
// that answers 500 and a manifest nested without end each end as "Update
// Error" with the updater's text while the program lives on, a
// lower version ends quietly, and in every case nothing is downloaded to
// keep, "Relaunch" has nothing to install and the AppImage stays as it was.
import assert from 'node:assert/strict';
import { chmodSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { Desktop, settle, waitFor } from './harness.mjs';
import { MANIFEST_PATH, startUpdateFeed } from './update-feed.mjs';
import { programOfKind, recorder, startWithUpdateCheck } from './update-support.mjs';

const checkFailed = (text) => ({ title: 'Update Error', message: `Failed to check for updates:\n\n${text}` });

describe('refused updates at start-up', () => {
  let desktop;
  let feed;
  let program;
  before(async () => {
    desktop = await Desktop.start();
    program = programOfKind(join(desktop.root, 'mounted'), 'appimage');
    feed = await startUpdateFeed({ version: '9.9.9', package: recorder('/nonexistent/record') });
  });
  after(async () => {
    await feed?.stop();
    await desktop?.stop();
  });

  it('a wrong signature, a 500 and a lower version replace nothing', async () => {
    const cases = [
      { name: 'wrong signature', feed: { signature: 'wrong' }, dialog: checkFailed('The signature verification failed'),
        asked: [MANIFEST_PATH, '/packages/kiv-strovo.AppImage'] },
      { name: '500', feed: { manifestStatus: 500 },
        dialog: checkFailed('Could not fetch a valid release JSON from the remote'), asked: [MANIFEST_PATH] },
      { name: 'lower version', feed: { version: '0.4.5' }, dialog: null, asked: [MANIFEST_PATH] },
      { name: 'deep manifest',
        feed: { manifest: `{"version":"9.9.9","url":"https://a.example/x","signature":"s","x":${'['.repeat(150000)}${']'.repeat(150000)}}` },
        dialog: checkFailed('error decoding response body: the release manifest is nested deeper than 256 levels'),
        asked: [MANIFEST_PATH] },
    ];
    for (const c of cases) {
      const folder = join(desktop.root, c.name.replaceAll(' ', '-'));
      const appImage = join(folder, 'KIV_Strovo-x86_64.AppImage');
      mkdirSync(folder);
      writeFileSync(appImage, '#!/bin/sh\necho the old release\n');
      chmodSync(appImage, 0o755);
      const before = readFileSync(appImage);
      feed.requests.length = 0;
      feed.set({ version: '9.9.9', signature: 'valid', manifestStatus: 200, manifest: undefined, holdManifest: true,
        ...c.feed });

      const { app, dialogs } = await startWithUpdateCheck({ desktop, feed, program, answer: true,
        env: { APPIMAGE: appImage } });
      try {
        await waitFor(`${c.name}: the check's requests`, () => feed.requests.length >= c.asked.length, 20000);
        if (c.dialog) {
          const [shown] = await dialogs.waitForShown(1, 20000);
          assert.deepEqual(shown && { title: shown.title, message: shown.message }, c.dialog, c.name);
        } else {
          // A check that finds nothing newer says nothing.
          await settle(app.session);
          assert.deepEqual(dialogs.shown(), [], c.name);
        }
        assert.deepEqual(feed.requests.map((r) => r.path), c.asked, c.name);

        const install = await app.session.executeAsync('return await window.__KIV_IPC__.invoke("install_update")');
        assert.deepEqual(install, { ok: false, type: 'string',
          error: 'No downloaded update is pending. Try checking for updates again.' }, c.name);
        assert.ok(readFileSync(appImage).equals(before), `${c.name}: the AppImage is unchanged`);
        assert.deepEqual(readdirSync(folder).sort(), ['KIV_Strovo-x86_64.AppImage'], c.name);
      } finally {
        await app.close();
      }
    }
  });
});
