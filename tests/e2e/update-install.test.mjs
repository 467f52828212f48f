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
import {
  ARGS, argumentsOf, debPackage, programOfKind, recorded, recorder, startWithUpdateCheck, updateReady,
} from './update-support.mjs';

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

  it('a Debian package takes its own feed entry, installs through pkexec dpkg -i, or sudo with the password, and starts the installed program again', async () => {
    const deb = debPackage(join(desktop.root, 'deb-package'), '9.9.9');
    feed = await startUpdateFeed({ version: '9.9.9', package: deb, packageName: 'kiv-strovo_9.9.9_amd64.deb',
      platform: 'linux-x86_64-deb' });
    // What each stand-in does after logging its arguments (and sudo its
    // input); absent ones fail. "install" keeps the package file it was
    // given (the last argument) and puts the new release at the program's
    // path, as dpkg would.
    const cases = [
      { name: 'pkexec', does: { pkexec: 'install' },
        calls: { pkexec: ['dpkg', '-i', 'PACKAGE'] } },
      { name: 'password', does: { pkexec: 'exit 126', zenity: 'printf "  s3cret pass \\n"', sudo: 'install' },
        calls: { pkexec: ['dpkg', '-i', 'PACKAGE'],
          zenity: ['--password', '--title=Authentication Required', '--text=Enter your password to install the update:'],
          sudo: ['-S', 'dpkg', '-i', 'PACKAGE'] },
        stdin: 's3cret pass\n' },
    ];
    for (const c of cases) {
      const folder = join(desktop.root, `deb-${c.name}`);
      const program = programOfKind(join(folder, 'usr', 'bin'), 'deb');
      const record = join(folder, 'relaunched-with');
      const standIns = join(folder, 'stand-ins');
      const calls = join(folder, 'calls');
      mkdirSync(standIns);
      mkdirSync(calls);
      writeFileSync(join(folder, 'new-release'), recorder(record));
      const install = `for last; do :; done; cp "$last" "${calls}/package" && ` +
        `cp "${folder}/new-release" "${program}.new" && chmod 755 "${program}.new" && mv "${program}.new" "${program}"`;
      for (const name of ['pkexec', 'zenity', 'kdialog', 'sudo', 'dpkg', 'rpm']) {
        const action = c.does[name] === 'install' ? install : (c.does[name] ?? 'exit 1');
        const input = name === 'sudo' ? `cat > "${calls}/sudo-input"\n` : '';
        writeFileSync(join(standIns, name), `#!/bin/sh\nprintf '%s\\0' "$@" > "${calls}/${name}"\n${input}${action}\n`);
        chmodSync(join(standIns, name), 0o755);
      }
      feed.requests.length = 0;
      feed.set({ holdManifest: true });

      const started = await startWithUpdateCheck({ desktop, feed, program,
        env: { PATH: `${standIns}:${process.env.PATH}` } });
      app = started.app;
      const [shown] = await started.dialogs.waitForShown(1, 20000);
      assert.deepEqual(shown && { title: shown.title, message: shown.message }, updateReady('9.9.9'), c.name);

      await waitFor(`${c.name}: the relaunched program`, () => existsSync(record), 20000);
      const packageFile = recorded(join(calls, 'pkexec'))[2];
      assert.match(packageFile, /^\/.+\/[^/]+$/, c.name);
      const logged = Object.fromEntries(Object.keys(c.calls).map((name) =>
        [name, recorded(join(calls, name)).map((a) => (a === packageFile ? 'PACKAGE' : a))]));
      assert.deepEqual(logged, c.calls, c.name);
      const asked = readdirSync(calls).filter((f) => !['package', 'sudo-input'].includes(f)).sort();
      assert.deepEqual(asked, Object.keys(c.calls).sort(), `${c.name}: no other program was asked`);
      if (c.stdin) assert.equal(readFileSync(join(calls, 'sudo-input'), 'utf8'), c.stdin, c.name);
      assert.ok(readFileSync(join(calls, 'package')).equals(deb), `${c.name}: the package file holds the verified bytes`);
      assert.equal(existsSync(packageFile), false, `${c.name}: the package file is removed afterwards`);
      assert.deepEqual(recorded(record), started.launchedWith.slice(1), c.name);
      assert.deepEqual(started.launchedWith.slice(-ARGS.length), ARGS, c.name);
      assert.deepEqual(feed.requests.map((r) => r.path), [MANIFEST_PATH, '/packages/kiv-strovo_9.9.9_amd64.deb'], c.name);
      await app.close();
      app = undefined;
    }
  });
});
