// Two windows side by side: one window's flood of file calls (reads of
// FIFOs that have no writer, hundreds of large reads left unawaited) never
// holds up the other window's small read and write.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { waitForPage } from './harness.mjs';
import { startProgram, until } from './shell-support.mjs';

const MiB = 1024 * 1024;

describe('file calls of two windows', () => {
  let program;
  let second;
  before(async () => {
    program = await startProgram();
    const { session } = program;
    const handles = await session.windowHandles();
    const opened = await session.executeAsync(`return await window.__KIV_IPC__.invoke('open_new_window', { x: 700, y: 100 });`);
    assert.deepEqual(opened, { ok: true, value: null });
    second = await until('the second window', async () => (await session.windowHandles()).find((h) => !handles.includes(h)));
    await session.switchToWindow(second);
    await waitForPage(session);
  });
  after(() => program?.stop());

  it("answers the second window's small read and write while the first floods the workers", async () => {
    const { session, mainHandle, desktop } = program;
    const fifos = Array.from({ length: 16 }, (_, i) => join(desktop.home, `pipe${i}.kiv`));
    for (const fifo of fifos) execFileSync('mkfifo', [fifo]);
    const large = join(desktop.home, 'twenty.kiv');
    writeFileSync(large, 'z'.repeat(20 * MiB));
    const small = join(desktop.home, 'small.kiv');
    writeFileSync(small, 's'.repeat(1024));

    await session.switchToWindow(mainHandle);
    await session.execute(`
      const [fifos, large] = arguments;
      const ipc = window.__KIV_IPC__;
      window.__flood = { asked: 0, settled: 0, fifoRefusals: 0 };
      const ask = (path) => {
        window.__flood.asked += 1;
        ipc.invoke('plugin:fs|read_text_file', { path }).then(() => {}, (error) => {
          if (String(error).endsWith('not a regular file')) window.__flood.fifoRefusals += 1;
        }).finally(() => (window.__flood.settled += 1));
      };
      for (const fifo of fifos) ask(fifo);
      for (let i = 0; i < 400; i++) ask(large);`, [fifos, large]);

    await session.switchToWindow(second);
    const r = await session.executeAsync(`
      const [small, written] = arguments;
      const ipc = window.__KIV_IPC__;
      const bytes = await ipc.invoke('plugin:fs|read_text_file', { path: small });
      const wrote = await ipc.invoke('plugin:fs|write_text_file', {}, { body: new TextEncoder().encode('second'), headers: { path: written } });
      return [bytes.length, wrote];`, [small, join(desktop.home, 'second.kiv')]);
    assert.deepEqual(r, { ok: true, value: [1024, null] });
    assert.equal(readFileSync(join(desktop.home, 'second.kiv'), 'utf8'), 'second');

    // Every call of the flood settles too; no FIFO holds a worker.
    await session.switchToWindow(mainHandle);
    const flood = await until('the flood settled', async () => {
      const state = await session.execute('return window.__flood');
      return state.settled === state.asked && state;
    }, 120000);
    assert.equal(flood.fifoRefusals, 16);
  });
});
