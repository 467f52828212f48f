// The channel between a page and the shell in the real program, as a
// careless or hostile page uses it: messages nested without end, texts with
// half a surrogate pair, bodies that are not objects, a flood of large
// answers; and the end of the process by a signal.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { binary, boundFor, descendantsOf, Desktop, waitFor, waitForStartUp } from './harness.mjs';
import { floodOfReads } from './file-support.mjs';
import { startProgram, until } from './shell-support.mjs';

// Settles `invoke(cmd, args)` in the page, or says that it did not within
// `ms`: {settled: 'resolved' | 'rejected' | 'pending', value}.
const SETTLE_WITHIN = `
  const [cmd, body, ms] = arguments;
  const call = window.__KIV_IPC__.invoke(cmd, body).then(
    (value) => ({ settled: 'resolved', value }),
    (value) => ({ settled: 'rejected', value }));
  const late = new Promise((resolve) => setTimeout(() => resolve({ settled: 'pending' }), ms));
  return await Promise.race([call, late]);`;

describe('the page channel', () => {
  let program;
  let session;
  before(async () => {
    program = await startProgram();
    ({ session } = program);
    await waitForStartUp(session);
  });
  after(() => program?.stop());

  async function settle(cmd, args, ms = boundFor(5000)) {
    const r = await session.executeAsync(SETTLE_WITHIN, [cmd, args, ms]);
    assert.equal(r.ok, true, r.error);
    return r.value;
  }

  it('refuses calls nested without end, answering each whose id can be read once, and lives on', async () => {
    // Posted as they stand, past the page's own bridge.
    const posted = await session.executeAsync(`
      const post = (text) => window.webkit.messageHandlers.kiv.postMessage(text);
      const deep = '['.repeat(100000) + ']'.repeat(100000);
      post('{"id":900000007,"cmd":"nope","args":' + deep + '}');
      post(deep);
      return true;`);
    assert.deepEqual(posted, { ok: true, value: true });
    await program.app.log.waitForLine(/malformed call 900000007 \(nested deeper than 256 levels\); refused/);
    await program.app.log.waitForLine(/malformed call \(nested deeper than 256 levels\); dropped/);

    // Through the bridge: the page's own promise fails with the refusal.
    let deep = 'x';
    for (let i = 0; i < 300; i++) deep = [deep];
    assert.deepEqual(await settle('plugin:window|set_title', { label: 'main', value: deep }), {
      settled: 'rejected',
      value: 'malformed call: nested deeper than 256 levels',
    });
    assert.deepEqual(await settle('get_pending_file', {}), { settled: 'resolved', value: null });
  });

  it('reads half a surrogate pair as the replacement character, so the call settles', async () => {
    assert.deepEqual(await settle('plugin:window|set_title', { label: 'main', value: 'a\ud800' }), {
      settled: 'resolved',
      value: null,
    });
    const titles = await until('the new title', async () => {
      const windows = await program.desktop.windows();
      return windows.some((w) => w.title === 'a\ufffd') && windows;
    });
    assert.ok(titles);
  });

  it('fails a body that is not an object as a wrong type', async () => {
    const cases = [
      ['garbage', 'invalid type: string "garbage", expected a map'],
      [[1], 'invalid type: sequence, expected a map'],
      [null, 'invalid type: null, expected a map'],
    ];
    for (const [body, reason] of cases) {
      assert.deepEqual(await settle('set_window_file', body), {
        settled: 'rejected',
        value: `invalid args \`path\` for command \`set_window_file\`: ${reason}`,
      });
    }
    assert.deepEqual(await settle('set_window_file', { path: null }), { settled: 'resolved', value: null });
  });

  it('bounds the answers on their way: of a flood of large reads some are refused with a text, each settles once', async () => {
    const size = 5 * 1024 * 1024;
    const path = join(program.desktop.home, 'large.kiv');
    writeFileSync(path, 'x'.repeat(size));
    const r = await floodOfReads(session, path, 100, size);
    assert.equal(r.ok, true, r.error);
    const refused = 'answer not delivered: the page has not yet taken 64 MiB of earlier answers';
    assert.deepEqual(Object.keys(r.value).sort(), ['delivered', refused].sort(), JSON.stringify(r.value));
    assert.equal(r.value.delivered + r.value[refused], 100);
    // Once the flood has passed, a read answers in full again.
    assert.deepEqual(await settle('get_pending_file', {}), { settled: 'resolved', value: null });
    const again = await session.executeAsync(
      'return (await window.__KIV_IPC__.invoke("plugin:fs|read_text_file", { path: arguments[0] })).length', [path]);
    assert.deepEqual(again, { ok: true, value: size });
  });
});

describe('the end of the process by a signal', () => {
  let desktop;
  before(async () => {
    desktop = await Desktop.start();
  });
  after(() => desktop?.stop());

  for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
    it(`${signal} ends the program as its last window's close does, writing the window records`, async () => {
      const records = join(desktop.root, 'config', 'app.kivstrovo.desktop', '.window-state.json');
      if (existsSync(records)) writeFileSync(records, '{}');
      const child = spawn(binary, [], { env: desktop.env(), stdio: ['ignore', 'pipe', 'pipe'] });
      let stderr = '';
      child.stderr.on('data', (d) => (stderr += d));
      child.stdout.resume();
      const exited = new Promise((resolve) => child.once('exit', (code, sig) => resolve({ code, signal: sig })));
      await waitFor('the main window', async () => (await desktop.windows()).length > 0, 20000).catch((error) => {
        child.kill('SIGKILL');
        throw new Error(`${error.message}\n${stderr}`);
      });
      // The webview's own processes end after the program; the next launch
      // and the desktop's removal wait for them.
      const started = descendantsOf(child.pid);
      child.kill(signal);
      const end = await Promise.race([exited, new Promise((r) => setTimeout(() => r('still running'), boundFor(10000)).unref())]);
      if (end === 'still running') child.kill('SIGKILL');
      await waitFor('the webview processes to end', () => started.every((pid) => !existsSync(`/proc/${pid}`)), 10000);
      assert.deepEqual(end, { code: 0, signal: null }, stderr);
      const saved = JSON.parse(readFileSync(records, 'utf8'));
      assert.ok(saved.main, JSON.stringify(saved));
      assert.ok(saved.main.width > 0 && saved.main.height > 0, JSON.stringify(saved.main));
    });
  }
});
