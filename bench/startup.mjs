#!/usr/bin/env node
// Measures the program's start: wall time from process start to the main
// window's load event, and the proportional set size of the program and the
// webview's processes once the page has settled. A measurement, not a test.
//
//   node bench/startup.mjs [path/to/kiv-strovo] [runs]

import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

const binary = resolve(process.argv[2] ?? 'build/test/src/kiv-strovo');
const runs = Number(process.argv[3] ?? 5);
process.env.KIV_STROVO_BIN = binary;
const { Desktop, descendantsOf } = await import('../tests/e2e/harness.mjs');

function pssKiB(pid) {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    return Number(rollup.match(/^Pss:\s+(\d+) kB/m)[1]);
  } catch {
    return 0;
  }
}

function processName(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '?';
  }
}

async function once(desktop, compositing) {
  const env = desktop.env({ G_MESSAGES_DEBUG: 'kiv-strovo' });
  if (compositing) delete env.WEBKIT_DISABLE_COMPOSITING_MODE;
  const started = performance.now();
  const child = spawn(binary, [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  const loaded = await new Promise((resolveLoad, reject) => {
    let text = '';
    const onData = (chunk) => {
      text += chunk;
      if (/window main loaded kiv:\/\/localhost\/index\.html/.test(text)) resolveLoad(performance.now() - started);
    };
    child.stdout.on('data', onData);
    child.stderr.on('data', onData);
    child.on('exit', (code) => reject(new Error(`exited ${code}: ${text}`)));
    setTimeout(() => reject(new Error(`no load event: ${text}`)), 30000);
  });
  await sleep(2000);
  const pids = descendantsOf(child.pid);
  const memory = pids.map((pid) => ({ name: processName(pid), pssKiB: pssKiB(pid) }));
  child.kill('SIGTERM');
  await new Promise((r) => child.once('exit', r));
  return { loadedMs: loaded, memory };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const desktop = await Desktop.start();
try {
  for (const compositing of [false, true]) {
    const results = [];
    for (let i = 0; i < runs; i++) results.push(await once(desktop, compositing));
    const totals = results.map((r) => r.memory.reduce((sum, p) => sum + p.pssKiB, 0) / 1024);
    console.log(`compositing ${compositing ? 'on' : 'off'}: ${runs} runs`);
    console.log(`  load event after start: median ${median(results.map((r) => r.loadedMs)).toFixed(0)} ms` +
      ` (${results.map((r) => r.loadedMs.toFixed(0)).join(', ')})`);
    console.log(`  proportional set size: median ${median(totals).toFixed(0)} MB`);
    for (const p of results.at(-1).memory) console.log(`    ${p.name}: ${(p.pssKiB / 1024).toFixed(1)} MB`);
  }
} finally {
  await desktop.stop();
}
