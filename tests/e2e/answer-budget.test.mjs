// Answers on their way to a page: a flood of large reads is bounded by
// admission before the reads, so the program's memory stays within a bound,
// and an answer that reports an effect (a write) is always delivered, however
// much the page has still to take in.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { floodOfReads, memoryMiB, programPid, resetPeak } from './file-support.mjs';
import { startProgram } from './shell-support.mjs';

const MiB = 1024 * 1024;
const REFUSED = 'answer not delivered: the page has not yet taken 64 MiB of earlier answers';

describe('answers on their way to a page', () => {
  let program;
  let pid;
  before(async () => {
    program = await startProgram();
    pid = programPid();
  });
  after(() => program?.stop());

  it('delivers every small write while a large read answer is on its way, and each write is on disk', async () => {
    const large = join(program.desktop.home, 'large.kiv');
    writeFileSync(large, 'x'.repeat(60 * MiB));
    const count = 113;
    const r = await program.session.executeAsync(`
      const [large, home, count] = arguments;
      const ipc = window.__KIV_IPC__;
      let settled = 0;
      const reads = [0, 1, 2, 3].map(() => ipc.invoke('plugin:fs|read_text_file', { path: large })
        .then((bytes) => 'read ' + bytes.length, (error) => String(error)).finally(() => (settled += 1)));
      // Eight at a time, until the reads have all been answered: some are
      // answered while a read's answer is on its way.
      const write = (i) => ipc.invoke('plugin:fs|write_text_file', {}, {
        body: new TextEncoder().encode('written ' + i), headers: { path: home + '/w' + i + '.kiv' },
      }).then((value) => JSON.stringify(value), (error) => String(error));
      const writes = [];
      while ((settled < reads.length || writes.length < count) && writes.length < 8000) {
        const first = writes.length;
        writes.push(...(await Promise.all(Array.from({ length: 8 }, (_, k) => write(first + k)))));
      }
      return { writes, reads: await Promise.all(reads) };`,
      [large, program.desktop.home, count]);
    assert.equal(r.ok, true, r.error);
    const { writes } = r.value;
    const failed = writes.filter((outcome) => outcome !== 'null');
    assert.deepEqual(failed, [], `${failed.length} of ${writes.length} writes failed: ${failed[0]}`);
    for (let i = 0; i < writes.length; i++) {
      assert.equal(readFileSync(join(program.desktop.home, `w${i}.kiv`), 'utf8'), `written ${i}`);
    }
    for (const read of r.value.reads) assert.ok(read === `read ${60 * MiB}` || read === REFUSED, read);
  });

  it('keeps the program within its bound under 400 unawaited 20 MB reads, each settling once', async () => {
    const path = join(program.desktop.home, 'twenty.kiv');
    writeFileSync(path, 'y'.repeat(20 * MiB));
    resetPeak(pid);
    const before = memoryMiB(pid);
    const r = await floodOfReads(program.session, path, 400, 20 * MiB);
    assert.equal(r.ok, true, r.error);
    const after = memoryMiB(pid);
    console.log(`# 400 reads of 20 MB: ${JSON.stringify(r.value)}; program ${before.now} MiB before, peak ${after.peak} MiB`);
    assert.deepEqual(Object.keys(r.value).filter((k) => k !== 'delivered' && k !== REFUSED), [], JSON.stringify(r.value));
    assert.equal((r.value.delivered ?? 0) + (r.value[REFUSED] ?? 0), 400);
    assert.ok(r.value.delivered > 0, JSON.stringify(r.value));
    // The bound: the budget's 64 MiB of answers, each held at most about
    // three times over (file bytes, answer text, script), plus the
    // webview's copy on its way to the page.
    assert.ok(after.peak - before.now < 512, `the program grew from ${before.now} MiB to a peak of ${after.peak} MiB`);
  });
});
