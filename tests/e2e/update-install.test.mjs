// The update path end to end in the real program, by package kind, over a
// loopback HTTPS feed: the start-up check shows "Update Ready", and
// "Relaunch" installs and starts the program again with the same arguments.
// Each launch runs a copy of the test build whose marker records the kind
// under test (tools/write-package-kind.mjs), as the packages' copies do.
// Nothing is installed on the machine: an AppImage is a stand-in file that
// APPIMAGE names, and for a .deb the privilege and package programs are
// stand-ins on PATH that record how they were called.
import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, afterEach, before, describe, it } from 'node:test';

import { Desktop, waitFor } from './harness.mjs';
import { MANIFEST_PATH, startUpdateFeed } from './update-feed.mjs';
import { ARGS, argumentsOf, programOfKind, recorded, recorder, startWithUpdateCheck, updateReady } from './update-support.mjs';

describe('relaunch by package kind', () => {
  let desktop;
  let feed;
  let app;
  before(async () => {
    desktop = await Desktop.start();
  });
  afterEach(async () => {
    await app?.close();
    await feed?.stop();
    app = feed = undefined;
  });
  after(() => desktop?.stop());

  it('an AppImage is replaced by the update and started again with the same arguments', async () => {
    const folder = join(desktop.root, 'appimage');
    const program = programOfKind(join(folder, 'mounted'), 'appimage');
    const appImage = join(folder, 'KIV_Strovo-x86_64.AppImage');
    writeFileSync(appImage, '#!/bin/sh\necho the old release\n');
    chmodSync(appImage, 0o750);
    const record = join(folder, 'relaunched-with');
    const update = Buffer.from(recorder(record));
    feed = await startUpdateFeed({ version: '9.9.9', package: update, holdManifest: true });

    const started = await startWithUpdateCheck({ desktop, feed, program, env: { APPIMAGE: appImage } });
    app = started.app;
    const [shown] = await started.dialogs.waitForShown(1, 20000);
    assert.deepEqual(shown && { title: shown.title, message: shown.message }, updateReady('9.9.9'));

    await waitFor('the relaunched program', () => existsSync(record), 20000);
    assert.ok(readFileSync(appImage).equals(update), 'the AppImage file holds the new release');
    assert.equal(statSync(appImage).mode & 0o777, 0o750, 'with the old file permissions');
    assert.deepEqual(recorded(record), started.launchedWith.slice(1));
    assert.deepEqual(started.launchedWith.slice(-ARGS.length), ARGS);
    assert.equal(readdirSync(folder).sort().join(), ['KIV_Strovo-x86_64.AppImage', 'mounted', 'relaunched-with'].join(),
      'no backup or temporary folder left beside it');
    await waitFor('the old program to end', () => argumentsOf(program) === null, 10000);
  });

  it('a Debian package takes its own feed entry, installs through pkexec dpkg -i and starts the installed program again', async () => {
    const folder = join(desktop.root, 'deb');
    const program = programOfKind(join(folder, 'usr', 'bin'), 'deb');
    const record = join(folder, 'relaunched-with');
    // Stand-ins that log their arguments. pkexec "installs": it keeps the
    // package it was given and puts the new release at the program's path,
    // as dpkg would.
    const standIns = join(folder, 'stand-ins');
    const calls = join(folder, 'calls');
    mkdirSync(standIns);
    mkdirSync(calls);
    const newRelease = join(folder, 'new-release');
    writeFileSync(newRelease, recorder(record));
    for (const name of ['pkexec', 'zenity', 'kdialog', 'sudo', 'dpkg', 'rpm']) {
      const install = name === 'pkexec'
        ? `cp "$3" "${calls}/package" && cp "${newRelease}" "${program}.new" && chmod 755 "${program}.new" && mv "${program}.new" "${program}"\n`
        : 'exit 1\n';
      writeFileSync(join(standIns, name), `#!/bin/sh\nprintf '%s\\0' "$@" > "${calls}/${name}"\n${install}`);
      chmodSync(join(standIns, name), 0o755);
    }
    const deb = Buffer.concat([Buffer.from('!<arch>\ndebian-binary   '), Buffer.alloc(200, 0x20)]);
    feed = await startUpdateFeed({ version: '9.9.9', package: deb, packageName: 'kiv-strovo_9.9.9_amd64.deb',
      platform: 'linux-x86_64-deb', holdManifest: true });

    const started = await startWithUpdateCheck({ desktop, feed, program,
      env: { PATH: `${standIns}:${process.env.PATH}` } });
    app = started.app;
    const [shown] = await started.dialogs.waitForShown(1, 20000);
    assert.deepEqual(shown && { title: shown.title, message: shown.message }, updateReady('9.9.9'));

    await waitFor('the relaunched program', () => existsSync(record), 20000);
    assert.deepEqual(readdirSync(calls).sort(), ['package', 'pkexec'], 'pkexec alone was asked');
    const [command, option, packageFile, ...rest] = recorded(join(calls, 'pkexec'));
    assert.deepEqual([command, option, rest], ['dpkg', '-i', []]);
    assert.match(packageFile, /^\/.+\/[^/]+$/);
    assert.ok(readFileSync(join(calls, 'package')).equals(deb), 'the package file holds the verified bytes');
    assert.equal(existsSync(packageFile), false, 'the package file is removed afterwards');
    assert.deepEqual(recorded(record), started.launchedWith.slice(1));
    assert.deepEqual(started.launchedWith.slice(-ARGS.length), ARGS);
    assert.deepEqual(feed.requests.map((r) => r.path),
      [MANIFEST_PATH, '/packages/kiv-strovo_9.9.9_amd64.deb']);
  });
});
