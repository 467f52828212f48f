// What the update tests share: copies of the test build that record a
// package kind, the arguments of a running copy, a stand-in release that
// records how it was started, .deb and .rpm packages made as the program's
// packaging makes them, and a launch whose start-up check answers once the
// page listens.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import {
  chmodSync, copyFileSync, mkdirSync, readFileSync, readdirSync, readlinkSync, realpathSync, writeFileSync,
} from 'node:fs';
import { dirname, join } from 'node:path';

import { binary, launchApp, ScriptedDialogs, waitForStartUp } from './harness.mjs';

const MARKER_TOOL = new URL('../../tools/write-package-kind.mjs', import.meta.url).pathname;
const PACKAGING = new URL('../../packaging/', import.meta.url).pathname;
export const ARGS = ['first', 'two words'];

// A copy of the program, in a folder of its own, recording `kind`.
export function programOfKind(folder, kind) {
  mkdirSync(folder, { recursive: true });
  const file = join(folder, 'kiv-strovo');
  copyFileSync(binary, file);
  chmodSync(file, 0o755);
  const done = spawnSync(process.execPath, [MARKER_TOOL, file, kind], { encoding: 'utf8' });
  assert.equal(done.status, 0, done.stderr);
  return file;
}

// The arguments of the running process started from `file` (its first is the program's name).
export function argumentsOf(file) {
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readlinkSync(`/proc/${entry}/exe`) === realpathSync(file)) {
        return readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0').slice(0, -1);
      }
    } catch {
      // gone, or not ours to read
    }
  }
  return null;
}

// A program that writes its arguments, each ended by a NUL, to `record`.
export const recorder = (record) => `#!/bin/sh\nprintf '%s\\0' "$@" > "${record}.part" && mv "${record}.part" "${record}"\n`;
export const recorded = (record) => readFileSync(record, 'utf8').split('\0').slice(0, -1);

export const updateReady = (version) => ({
  title: 'Update Ready',
  message: `KIV Strovo ${version} has been downloaded and is ready to install.\n\nRelaunch now to apply the update?`,
});

function tool(command, args) {
  const done = spawnSync(command, args, { encoding: 'utf8' });
  assert.equal(done.error, undefined, `${command}: ${done.error?.message}`);
  assert.equal(done.status, 0, `${command} ${args.join(' ')}: ${done.stderr}`);
}

function fileIn(root, path, text) {
  mkdirSync(dirname(join(root, path)), { recursive: true });
  writeFileSync(join(root, path), text);
}

const filled = (template, values) =>
  Object.entries(values).reduce((text, [key, value]) => text.replaceAll(`@${key}@`, value), readFileSync(template, 'utf8'));

// A .deb declaring `version`, from the packaging's control template, holding
// `program` at /usr/bin/kiv-strovo: the package's bytes.
export function debPackage(folder, version, program = 'the new release') {
  const root = join(folder, `deb-${version}`);
  fileIn(root, 'usr/bin/kiv-strovo', program);
  fileIn(root, 'DEBIAN/control', filled(join(PACKAGING, 'control.in'),
    { VERSION: version, ARCH: 'amd64', INSTALLED_SIZE: '1', DEPENDS: 'libc6' }));
  const file = join(folder, `kiv-strovo_${version}_amd64.deb`);
  tool('dpkg-deb', ['--root-owner-group', '--build', root, file]);
  return readFileSync(file);
}

// An .rpm declaring `version` (release 1), from the packaging's spec template.
export function rpmPackage(folder, version) {
  const top = join(folder, `rpm-${version}`);
  const stage = join(top, 'stage');
  for (const path of ['usr/bin/kiv-strovo', 'usr/share/applications/kiv-strovo.desktop',
    'usr/share/icons/hicolor/32x32/apps/kiv-strovo.png', 'usr/share/man/man1/kiv-strovo.1.gz',
    'usr/share/doc/kiv-strovo/changelog', 'usr/share/licenses/kiv-strovo/copyright',
    'usr/lib/debug/.build-id/ab/cdef.debug']) fileIn(stage, path, `file ${path}`);
  fileIn(top, 'kiv-strovo.spec', filled(join(PACKAGING, 'kiv-strovo.spec.in'), { VERSION: version, STAGE: stage,
    LICENSE: 'MIT', CHANGELOG: `* Thu Dec 17 2026 Test <test@kiv-publisher.test> - ${version}-1\n- A test release.` }));
  tool('rpmbuild', ['-bb', '--quiet', '--define', `_topdir ${join(top, 'top')}`, '--define', `_rpmdir ${top}`,
    '--define', '_build_name_fmt %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm', join(top, 'kiv-strovo.spec')]);
  const made = readdirSync(top).find((name) => name.startsWith(`kiv-strovo-${version}-1.`) && name.endsWith('.rpm'));
  assert.ok(made, `rpmbuild made the package of ${version}`);
  return readFileSync(join(top, made));
}

let launches = 0;

// Launches `program` and lets the start-up check (held by the feed) answer
// once the page listens; its first dialog gets `answer` ("Relaunch").
export async function startWithUpdateCheck({ desktop, feed, program, env, answer = true }) {
  const dialogs = new ScriptedDialogs(join(desktop.root, `dialogs-${++launches}`));
  dialogs.answer(answer);
  const app = await launchApp({ desktop, browser: program, args: ARGS,
    env: { ...feed.env, KIV_TEST_DIALOGS: dialogs.folder, ...env } });
  await waitForStartUp(app.session);
  const launchedWith = argumentsOf(program);
  feed.release();
  return { app, dialogs, launchedWith };
}
