// A signed package is kept only as the release that the feed offers, in the
// real program over a loopback HTTPS feed: for each package kind a copy of
// the test build that records the kind asks `check_for_updates` through the
// page's channel while the feed serves packages (made by dpkg-deb and
// rpmbuild from the packaging's templates, signed with the build's
// development key) that declare a version equal to, lower or higher than
// the manifest's, older than the running program's, or none. Six callers at
// once make one download and get one answer.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { Desktop, launchApp, waitFor, waitForStartUp } from './harness.mjs';
import { MANIFEST_PATH, startUpdateFeed } from './update-feed.mjs';
import { debPackage, programOfKind, rpmPackage } from './update-support.mjs';

const NOTHING_PENDING = 'No downloaded update is pending. Try checking for updates again.';
const tail = ' that the update feed offers; it was not kept.';
const declares = (v) => `The update package declares version ${v}, not the version 9.9.9${tail}`;
const names = (v) => `The update's signature names version ${v}, not the version 9.9.9${tail}`;
const PACKAGE = '/packages/kiv-strovo.AppImage';

const invoke = (session, command) =>
  session.executeAsync(`return await window.__KIV_IPC__.invoke(${JSON.stringify(command)})`);

describe('the version a package declares', () => {
  let desktop;
  let feed;
  before(async () => {
    desktop = await Desktop.start();
    feed = await startUpdateFeed({ version: '0.0.1' });
  });
  after(async () => {
    await feed?.stop();
    await desktop?.stop();
  });

  it('is the offered newer release, or the package is refused with a text, for each kind', async () => {
    const made = join(desktop.root, 'packages');
    mkdirSync(made);
    const packages = new Map();
    const once = (make, kind) => (v) => packages.get(`${kind} ${v}`) ?? packages.set(`${kind} ${v}`, make(made, v)).get(`${kind} ${v}`);
    const deb = once(debPackage, 'deb');
    const rpm = once(rpmPackage, 'rpm');
    const appImage = Buffer.from('#!/bin/sh\necho the new release\n');
    // Refusals first: a failed check leaves an earlier kept package in place.
    const kinds = {
      deb: [
        { name: 'lower', package: deb('9.9.8'), error: declares('9.9.8') },
        { name: 'higher', package: deb('10.0.0'), error: declares('10.0.0') },
        { name: 'older than running', package: deb('0.0.1'), error: declares('0.0.1') },
        { name: 'older than running, offered as such', version: '0.0.1', package: deb('0.0.1'), answer: null },
        { name: 'signed as another version', package: deb('9.9.9'), comment: 'file:package\tversion:9.9.8',
          error: names('9.9.8') },
        { name: 'not a Debian package', package: appImage,
          error: 'The update package is not a readable Debian package (Unrecognized archive format); it was not kept.' },
        { name: 'equal', package: deb('9.9.9'), answer: '9.9.9' },
      ],
      rpm: [
        { name: 'lower', package: rpm('9.9.8'), error: declares('9.9.8') },
        { name: 'higher', package: rpm('10.0.0'), error: declares('10.0.0') },
        { name: 'older than running', package: rpm('0.0.1'), error: declares('0.0.1') },
        { name: 'older than running, offered as such', version: '0.0.1', package: rpm('0.0.1'), answer: null },
        { name: 'not an RPM package', package: deb('9.9.9'),
          error: 'The update package is not a readable RPM package (it has no RPM lead); it was not kept.' },
        { name: 'equal, signed with its version', package: rpm('9.9.9'), comment: 'file:package\tversion:9.9.9',
          answer: '9.9.9' },
      ],
      appimage: [
        { name: 'lower', package: appImage, comment: 'file:package\tversion:9.9.8', error: names('9.9.8') },
        { name: 'higher', package: appImage, comment: 'file:package\tversion:10.0.0', error: names('10.0.0') },
        { name: 'older than running', package: appImage, comment: 'file:package\tversion:0.0.1', error: names('0.0.1') },
        { name: 'equal', package: appImage, comment: 'file:package\tversion:9.9.9', answer: '9.9.9' },
        { name: 'missing: nothing to hold it against', package: appImage, answer: '9.9.9' },
      ],
    };
    for (const [kind, cases] of Object.entries(kinds)) {
      const program = programOfKind(join(desktop.root, kind), kind);
      const standIn = join(desktop.root, kind, 'stand-in.AppImage');
      writeFileSync(standIn, '#!/bin/sh\necho the old release\n');
      feed.set({ version: '0.0.1', package: appImage, trustedComment: 'file:package' });
      feed.requests.length = 0;
      const app = await launchApp({ desktop, browser: program,
        env: { ...feed.env, APPIMAGE: standIn } });
      try {
        await waitForStartUp(app.session);
        await waitFor(`${kind}: the start-up check`, () => feed.requests.length >= 1, 20000);
        for (const c of cases) {
          const label = `${kind}, ${c.name}`;
          feed.set({ version: c.version ?? '9.9.9', package: c.package, trustedComment: c.comment ?? 'file:package' });
          feed.requests.length = 0;
          const answer = await invoke(app.session, 'check_for_updates');
          if (c.error) {
            assert.deepEqual(answer, { ok: false, type: 'string', error: c.error }, label);
            assert.deepEqual(await invoke(app.session, 'install_update'),
              { ok: false, type: 'string', error: NOTHING_PENDING }, `${label}: nothing kept`);
          } else {
            assert.deepEqual(answer, { ok: true, value: c.answer }, label);
          }
          assert.deepEqual(feed.requests.map((r) => r.path), c.answer === null ? [MANIFEST_PATH] : [MANIFEST_PATH, PACKAGE],
            label);
        }
      } finally {
        await app.close();
      }
    }
  });

  it('six checks at once make one download and get one answer', async () => {
    const program = programOfKind(join(desktop.root, 'concurrent'), 'deb');
    feed.set({ version: '0.0.1', package: 'nothing', trustedComment: 'file:package' });
    feed.requests.length = 0;
    const app = await launchApp({ desktop, browser: program, env: { ...feed.env } });
    try {
      await waitForStartUp(app.session);
      await waitFor('the start-up check', () => feed.requests.length >= 1, 20000);
      feed.set({ version: '9.9.9', package: debPackage(join(desktop.root, 'concurrent'), '9.9.9'), holdManifest: true });
      feed.requests.length = 0;
      // The channel takes a page's calls in order: once the last call below
      // is answered, the program has taken all six checks, while the feed
      // still holds the first one's manifest.
      await app.session.executeAsync(`window.__checks = Promise.all(Array.from({ length: 6 },
        () => window.__KIV_IPC__.invoke('check_for_updates').then((v) => ({ ok: true, v }), (e) => ({ ok: false, e: String(e) }))));
        return await window.__KIV_IPC__.invoke('get_startup_args');`);
      feed.release();
      const answers = await app.session.executeAsync('return await window.__checks');
      assert.deepEqual(answers, { ok: true, value: Array(6).fill({ ok: true, v: '9.9.9' }) });
      assert.deepEqual(feed.requests.map((r) => r.path), [MANIFEST_PATH, PACKAGE]);
    } finally {
      await app.close();
    }
  });
});
