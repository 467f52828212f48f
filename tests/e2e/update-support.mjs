// What the update tests share: copies of the test build that record a
// package kind, the arguments of a running copy, a stand-in release that
// records how it was started, and a launch whose start-up check answers
// once the page listens.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, copyFileSync, mkdirSync, readFileSync, readdirSync, readlinkSync, realpathSync } from 'node:fs';
import { join } from 'node:path';

import { binary, launchApp, ScriptedDialogs, waitForStartUp } from './harness.mjs';

const MARKER_TOOL = new URL('../../tools/write-package-kind.mjs', import.meta.url).pathname;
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
