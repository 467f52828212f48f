// Windows that flood the program at its limits (writes near the largest
// body, writes over it, messages larger than a call may carry, small
// writes behind them) hold up no other window: the quiet window's small read
// and its title change answer within a small multiple of the times they
// take in the same run with no flood, and the program's memory stays within
// the bound of its budgets.
import assert from 'node:assert/strict';
import { statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { waitForPage } from './harness.mjs';
import { memoryMiB, programPid, resetPeak } from './file-support.mjs';
import { startProgram, until } from './shell-support.mjs';

const MiB = 1024 * 1024;
const FLOODERS = 2;
const ROUNDS = 40;
// How much slower than alone the quiet window's calls may answer, at the
// median and at the 90th percentile.
const MEDIAN_FACTOR = 5;
const P90_FACTOR = 10;
// Beside the memory before the flood, per flooding window: its budget of
// messages (128 MiB) with one message being read (its text, the reader's
// copy and its JSON string, 3 x 86 MiB) and its body (64 MiB), and the
// engine's own copies of the round's large messages as they arrive (86, 86,
// 86 and 120 MiB, until its collector frees them), with some room.
const BOUND_MiB = FLOODERS * 900;

const NEAR = 64 * MiB - 4096;
const TOO_LARGE = 'call not taken: its message is larger than 86 MiB, the most one call may carry (a file of 64 MiB)';
const REFUSED = "call not taken: the window's earlier calls still hold 128 MiB, the most that may wait";
const overLimit = (path) => `cannot write ${path}: the text is larger than 64 MiB, the most that can be opened again`;

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))];
};
const figures = (values) => ({ median: percentile(values, 50), p90: percentile(values, 90), max: Math.max(...values) });

// The quiet window's rounds: a small read, then its title changed, each timed in the page.
const QUIET_ROUNDS = `
  const [small, rounds] = arguments;
  const ipc = window.__KIV_IPC__;
  const reads = [];
  const titles = [];
  for (let i = 0; i < rounds; i++) {
    let start = performance.now();
    const bytes = await ipc.invoke('plugin:fs|read_text_file', { path: small });
    if (bytes.length !== 1024) throw new Error('read ' + bytes.length + ' bytes');
    reads.push(performance.now() - start);
    start = performance.now();
    await ipc.invoke('plugin:window|set_title', { label: ipc.label, value: 'quiet ' + i });
    titles.push(performance.now() - start);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  return { reads, titles };`;

// A flooding window's rounds, until told to stop: a write just over the
// limit alone, then at once two writes near it, one whose message is too
// large and twenty small ones. Outcomes are counted by kind and text.
const FLOOD = `
  const [home, tag, near] = arguments;
  const ipc = window.__KIV_IPC__;
  const MiB = 1024 * 1024;
  const bodies = {
    near: new Uint8Array(near).fill(110),
    over: new Uint8Array(64 * MiB + 1).fill(111),
    oversized: new Uint8Array(90 * MiB).fill(120),
    small: new Uint8Array(100).fill(115),
  };
  const flood = (window.__flood = { stop: false, done: false, rounds: 0, outcomes: {} });
  const write = (kind, name) => ipc.invoke('plugin:fs|write_text_file', {}, {
    body: bodies[kind], headers: { path: home + '/' + name + '-' + tag + '.kiv' },
  }).then((value) => JSON.stringify(value), (error) => String(error)).then((outcome) => {
    const key = kind + ' ' + outcome;
    flood.outcomes[key] = (flood.outcomes[key] ?? 0) + 1;
  });
  (async () => {
    while (!flood.stop) {
      await write('over', 'over');
      await Promise.all([
        write('near', 'near'),
        write('near', 'near-beside'),
        write('oversized', 'oversized'),
        ...Array.from({ length: 20 }, (_, i) => write('small', 'small' + i)),
      ]);
      flood.rounds += 1;
    }
    flood.done = true;
  })();`;

describe('a quiet window beside windows that flood at the limits', () => {
  let program;
  let pid;
  const flooders = [];
  before(async () => {
    program = await startProgram();
    pid = programPid();
    const { session } = program;
    for (let i = 0; i < FLOODERS; i++) {
      const handles = await session.windowHandles();
      const opened = await session.executeAsync(
        `return await window.__KIV_IPC__.invoke('open_new_window', { x: ${600 + 40 * i}, y: ${80 + 40 * i} });`);
      assert.deepEqual(opened, { ok: true, value: null });
      const handle = await until('a flooding window', async () =>
        (await session.windowHandles()).find((h) => !handles.includes(h) && !flooders.includes(h)));
      await session.switchToWindow(handle);
      await waitForPage(session);
      flooders.push(handle);
      await session.switchToWindow(program.mainHandle);
    }
  });
  after(() => program?.stop());

  it("answers the quiet window's small read and title change in about its own time, within the memory bound", async () => {
    const { session, mainHandle, desktop } = program;
    const small = join(desktop.home, 'small.kiv');
    writeFileSync(small, 's'.repeat(1024));

    await session.switchToWindow(mainHandle);
    const alone = await session.executeAsync(QUIET_ROUNDS, [small, ROUNDS]);
    assert.equal(alone.ok, true, alone.error);

    const before = memoryMiB(pid);
    resetPeak(pid);
    for (const [i, handle] of flooders.entries()) {
      await session.switchToWindow(handle);
      await session.execute(FLOOD, [desktop.home, `f${i}`, NEAR]);
    }
    // Each flood is under way: a round of each has been answered.
    const rounds = async () => {
      const counts = [];
      for (const handle of flooders) {
        await session.switchToWindow(handle);
        counts.push((await session.execute('return window.__flood.rounds')));
      }
      return counts;
    };
    const started = await until('every flood under way', async () => {
      const counts = await rounds();
      return counts.every((n) => n >= 1) && counts;
    }, 300000);

    // Timed in batches until every flood has gone through two more rounds.
    const flooded = { value: { reads: [], titles: [] } };
    let ended;
    await until('two more rounds of every flood, the quiet window timed all the while', async () => {
      await session.switchToWindow(mainHandle);
      const batch = await session.executeAsync(QUIET_ROUNDS, [small, ROUNDS]);
      assert.equal(batch.ok, true, batch.error);
      flooded.value.reads.push(...batch.value.reads);
      flooded.value.titles.push(...batch.value.titles);
      ended = await rounds();
      return ended.every((n, i) => n >= started[i] + 2);
    }, 600000);
    const floodedMemory = memoryMiB(pid);

    const outcomes = [];
    for (const handle of flooders) {
      await session.switchToWindow(handle);
      await session.execute('window.__flood.stop = true');
      outcomes.push(await until('the flood ended', async () => {
        const flood = await session.execute('return window.__flood');
        return flood.done && flood.outcomes;
      }, 300000));
    }
    const after = memoryMiB(pid);

    const figuresOf = (r) => ({ reads: figures(r.value.reads), titles: figures(r.value.titles) });
    const quiet = { alone: figuresOf(alone), flooded: figuresOf(flooded) };
    console.log(`# quiet window, ms, ${alone.value.reads.length} rounds alone and ${flooded.value.reads.length} flooded: ${JSON.stringify(quiet)}`);
    console.log(`# flood rounds at the start ${started}, at the end ${ended}; outcomes ${JSON.stringify(outcomes)}`);
    console.log(`# program: ${before.now} MiB before, ${floodedMemory.now} MiB flooded, peak ${after.peak} MiB, ${after.now} MiB after`);

    for (const [i, counts] of outcomes.entries()) {
      const path = (name) => join(desktop.home, `${name}-f${i}.kiv`);
      const allowed = new Set([
        'near null', `near ${REFUSED}`, `over ${overLimit(path('over'))}`, `oversized ${TOO_LARGE}`, 'small null',
      ]);
      assert.deepEqual(Object.keys(counts).filter((key) => !allowed.has(key)), [], JSON.stringify(counts));
      for (const key of ['near null', `over ${overLimit(path('over'))}`, `oversized ${TOO_LARGE}`]) {
        assert.ok(counts[key] >= 1, `${key}: ${JSON.stringify(counts)}`);
      }
      assert.equal(statSync(path('near')).size, NEAR);
      assert.throws(() => statSync(path('over')), { code: 'ENOENT' });
      assert.throws(() => statSync(path('oversized')), { code: 'ENOENT' });
    }

    for (const what of ['reads', 'titles']) {
      const a = quiet.alone[what];
      const f = quiet.flooded[what];
      assert.ok(f.median <= MEDIAN_FACTOR * a.median, `${what}: median ${f.median} ms flooded, ${a.median} ms alone`);
      assert.ok(f.p90 <= P90_FACTOR * a.p90, `${what}: 90th percentile ${f.p90} ms flooded, ${a.p90} ms alone`);
    }
    assert.ok(after.peak - before.now < BOUND_MiB, `the program grew from ${before.now} MiB to a peak of ${after.peak} MiB`);
  });
});
