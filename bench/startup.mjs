#!/usr/bin/env node
// Start-up, memory and invoke round trip of the program against the floor: a
// bare GTK + WebKitGTK program (bench/floor/floor.c) that serves a page from
// its own secure scheme and answers one call from it. Both run interleaved
// under one X server, the side that goes first alternating, and each row
// prints the medians and their ratio. A measurement, not a test.
//
// Two more sides run in the same rounds: the program with a profile whose
// user has closed the getting-started guide before (what a returning user
// meets), and the editor's own floor, the toolkit's bare modeler showing the
// same blank diagram in the floor program.
//
//   node bench/startup.mjs [--runs N] [--program path/to/kiv-strovo]
//
// Without --program the bench builds the program in build/bench/program
// (release, with the automation path that the round-trip row drives, the
// update feed on a loopback port where nothing listens).

import { spawn } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { parseArgs } from 'node:util';

import { Desktop, descendantsOf, launchApp, waitFor, waitForStartUp } from '../tests/e2e/harness.mjs';
import { buildBareEditor, buildFloor, buildProgram } from './startup/builds.mjs';
import { printMemoryBesideBare } from './startup/memory-table.mjs';
import { median, printTable, ratio } from './startup/table.mjs';
import { userKindRows } from './startup/user-kinds.mjs';

const { values: options } = parseArgs({
  options: {
    runs: { type: 'string', default: '7' },
    program: { type: 'string' },
    // Another build of the program, started in the same rounds: a change's
    // figures before and after, measured side by side.
    against: { type: 'string' },
    'skip-user-kinds': { type: 'boolean', default: false },
  },
});
const RUNS = Number(options.runs);
// After start-up complete, so that the memory figure includes what the page
// does right after it (the first paint, timers it set).
const SETTLE_MS = 2000;
const ROUNDS = 1000;
const ROUND_BATCH = 50;

const program = { name: 'program', binary: options.program ?? buildProgram(), domain: 'kiv-strovo', args: [] };
const floor = { name: 'floor', binary: buildFloor(), domain: 'floor', args: [] };
const bare = { name: 'bare', binary: floor.binary, domain: 'floor', args: ['--root', await buildBareEditor(), 'index.html'] };
// Its own user folders, set up once so that the guide has been closed.
const returning = { ...program, name: 'returning' };

// Proportional set size, and the private part that no other process shares:
// PSS splits shared pages among all their users, so it also moves with what
// else runs on the machine.
function memoryKiB(pid) {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const field = (name) => Number(rollup.match(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm'))[1]);
    return { pss: field('Pss'), private: field('Private_Clean') + field('Private_Dirty') };
  } catch {
    return { pss: 0, private: 0 };
  }
}

function processRole(pid) {
  let name = '?';
  try {
    name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    // gone meanwhile
  }
  // The kernel keeps the first 15 characters of a process's name.
  if (name.startsWith('WebKitWebProc')) return 'web';
  if (name.startsWith('WebKitNetwork')) return 'network';
  return 'ui';
}

function alive(pid) {
  try {
    return !/^\S+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

// One launch: times from the spawn to the load event and to the ready line,
// then the proportional set size of the UI, web and network processes.
async function launch(desktop, side, compositing, timeoutMs = 60000) {
  const env = desktop.env({ ...side.env, G_MESSAGES_DEBUG: side.domain });
  if (compositing) delete env.WEBKIT_DISABLE_COMPOSITING_MODE;
  const started = performance.now();
  const child = spawn(side.binary, side.args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  const seen = {};
  let output = '';
  const onData = (chunk) => {
    output += chunk;
    const now = performance.now() - started;
    if (seen.loaded === undefined && /window main loaded /.test(output)) seen.loaded = now;
    if (seen.ready === undefined && /window main ready/.test(output)) seen.ready = now;
  };
  child.stdout.on('data', onData);
  child.stderr.on('data', onData);
  try {
    await waitFor(`${side.name} start-up`, () => seen.ready !== undefined && seen.loaded !== undefined, timeoutMs);
  } catch (error) {
    child.kill('SIGKILL');
    throw new Error(`${error.message}\n${output}`);
  }
  await sleep(SETTLE_MS);
  const pss = { ui: 0, web: 0, network: 0 };
  const uss = { ui: 0, web: 0, network: 0 };
  const pids = descendantsOf(child.pid);
  for (const pid of pids) {
    const memory = memoryKiB(pid);
    pss[processRole(pid)] += memory.pss / 1024;
    uss[processRole(pid)] += memory.private / 1024;
  }
  child.kill('SIGTERM');
  await waitFor(`${side.name} to exit`, () => !pids.some(alive), 10000).catch(() => {
    for (const pid of pids.filter(alive)) process.kill(pid, 'SIGKILL');
  });
  return { loadedMs: seen.loaded, readyMs: seen.ready, pss, uss };
}

// Round trips of a small command, timed in the page in batches because the
// page's clock is coarse (a millisecond); the median batch's mean per call.
// Two series on each side: the first calls right after start-up complete
// (the program's start-up tail, its guide's animations and the engine's
// first tiers of the calls' code run beside them), and, after the memory
// figure's settling time, a warmed-up window's calls in batches long enough
// for the clock.
const ROUND_TRIP_SERIES = {
  first: { warmup: 0, rounds: ROUNDS, batch: ROUND_BATCH },
  settled: { warmup: 500, rounds: 2000, batch: 250 },
};
const roundTripScript = ({ warmup, rounds, batch }, settleMs = 0) => `
  await new Promise((resolve) => setTimeout(resolve, ${settleMs}));
  for (let i = 0; i < ${warmup}; i++) await window.__KIV_IPC__.invoke('get_startup_args');
  const times = [];
  for (let b = 0; b < ${rounds / batch}; b++) {
    const t = performance.now();
    for (let i = 0; i < ${batch}; i++) await window.__KIV_IPC__.invoke('get_startup_args');
    times.push((performance.now() - t) / ${batch});
  }
  times.sort((a, b) => a - b);
  return times[times.length >> 1];`;
const FLOOR_ROUND_TRIPS = (() => {
  const { first, settled } = ROUND_TRIP_SERIES;
  return `index.html?rounds=${first.rounds}&batch=${first.batch}&settled=${SETTLE_MS}&warmup=${settled.warmup}&settledRounds=${settled.rounds}&settledBatch=${settled.batch}`;
})();

// The page's own marks of its start-up steps, from navigation start.
const STEPS_SCRIPT = `
  const nav = performance.getEntriesByType('navigation')[0];
  const steps = { 'load event': nav.loadEventEnd };
  for (const mark of performance.getEntriesByType('mark')) if (mark.name.startsWith('startup:')) steps[mark.name.slice(8)] = mark.startTime;
  return steps;`;

async function programRoundTrip(desktop) {
  const app = await launchApp({ desktop, browser: program.binary });
  try {
    await waitForStartUp(app.session, { closeGuide: false });
    const steps = await app.session.executeAsync(STEPS_SCRIPT);
    const first = await app.session.executeAsync(roundTripScript(ROUND_TRIP_SERIES.first));
    if (!first.ok) throw new Error(`round trip: ${first.error}`);
    const settled = await app.session.executeAsync(roundTripScript(ROUND_TRIP_SERIES.settled, SETTLE_MS));
    if (!settled.ok) throw new Error(`settled round trip: ${settled.error}`);
    return { ms: first.value, settledMs: settled.value, steps: steps.ok ? steps.value : {} };
  } finally {
    await app.close();
  }
}

async function floorRoundTrip(desktop) {
  const child = spawn(floor.binary, [FLOOR_ROUND_TRIPS], { env: desktop.env(), stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (chunk) => (output += chunk));
  try {
    const line = await waitFor('the floor round trips', () => output.match(/^settled round trip median ([\d.]+) ms/m), 60000);
    return { ms: Number(output.match(/^round trip median ([\d.]+) ms/m)[1]), settledMs: Number(line[1]) };
  } finally {
    child.kill('SIGTERM');
    await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.once('exit', resolve)));
  }
}

// User folders of their own, in which the page has been started once and
// its guide closed the way a user closes it (Escape).
async function guideSeenProfile(desktop) {
  const root = join(desktop.root, 'returning');
  const env = { HOME: join(root, 'home'), XDG_CONFIG_HOME: join(root, 'config'), XDG_DATA_HOME: join(root, 'data'), XDG_CACHE_HOME: join(root, 'cache') };
  for (const dir of Object.values(env)) mkdirSync(dir, { recursive: true });
  for (const closeGuide of [true, false]) {
    const app = await launchApp({ desktop, env, browser: program.binary });
    try {
      await waitForStartUp(app.session, { closeGuide });
      const guide = await app.session.execute('return document.querySelector(".overlay") !== null');
      if (!closeGuide && guide !== false) throw new Error('the guide shows again in the returning profile');
    } finally {
      await app.close();
    }
  }
  return env;
}

const before = options.against ? { ...program, name: 'before', binary: options.against } : null;
const sides = [program, returning, floor, bare, ...(before ? [before] : [])];
const samples = Object.fromEntries(sides.map((side) => [side.name, []]));
const trips = { program: [], floor: [] };
const desktop = await Desktop.start();
try {
  returning.env = await guideSeenProfile(desktop);
  for (let run = 0; run < RUNS; run++) {
    // Each side goes first in turn.
    const order = sides.map((_, i) => sides[(i + run) % sides.length]);
    for (const compositing of [false, true]) {
      for (const side of order) samples[side.name].push({ compositing, ...(await launch(desktop, side, compositing)) });
    }
    const pair = run % 2 === 0 ? [program, floor] : [floor, program];
    for (const side of pair) trips[side.name].push(side === program ? await programRoundTrip(desktop) : await floorRoundTrip(desktop));
    process.stderr.write(`startup bench: run ${run + 1}/${RUNS} done\n`);
  }
} finally {
  await desktop.stop();
}

const pick = (name, compositing, figure) => median(samples[name].filter((s) => s.compositing === compositing).map(figure));
const rows = [];
const timeRow = (label, figure, goal, side = 'program', against = 'floor', into = rows) => {
  for (const compositing of [false, true]) {
    const p = pick(side, compositing, figure);
    const f = pick(against, compositing, figure);
    into.push([`${label}, compositing ${compositing ? 'on' : 'off'}`, p.toFixed(0), f.toFixed(0), ratio(p, f), goal]);
  }
};
const loaded = (s) => s.loadedMs;
const ready = (s) => s.readyMs;
timeRow('process start -> load event (ms)', loaded, '<= 1.1');
timeRow('process start -> start-up complete (ms)', ready, '<= 1.3');
timeRow('guide seen: process start -> load event (ms)', loaded, '<= 1.1', 'returning');
timeRow('guide seen: process start -> start-up complete (ms)', ready, '<= 1.3', 'returning');
// The same start with thousands of stored user kinds, on desks of their own.
const ordinaryMs = pick('program', false, ready);
if (before) {
  timeRow('other build: process start -> load event (ms)', loaded, '<= 1.1', 'before');
  timeRow('other build: process start -> start-up complete (ms)', ready, '<= 1.3', 'before');
  // Round by round the two builds start side by side, so the median of
  // their ratios moves less with the machine's load than the ratio of medians.
  for (const compositing of [false, true]) {
    const paired = samples.program
      .map((sample, index) => [sample, samples.before[index]])
      .filter(([sample]) => sample.compositing === compositing)
      .map(([sample, other]) => sample.readyMs / other.readyMs);
    rows.push([`program / other build, start-up complete, round by round, compositing ${compositing ? 'on' : 'off'}`, '', '', median(paired).toFixed(2), '']);
  }
}
if (!options['skip-user-kinds']) rows.push(...(await userKindRows({ programBinary: program.binary, runs: RUNS, start: (desk) => launch(desk, program, false, 900000), ordinaryMs })));
const memoryRows = (kind, label, goal) => {
  for (const compositing of [false, true]) {
    const total = (s) => s[kind].ui + s[kind].web + s[kind].network;
    const p = pick('program', compositing, total);
    const f = pick('floor', compositing, total);
    rows.push([`${label} of all processes after start, compositing ${compositing ? 'on' : 'off'} (MiB)`, p.toFixed(1), f.toFixed(1), ratio(p, f), goal]);
    for (const role of ['ui', 'web', 'network']) {
      const pr = pick('program', compositing, (s) => s[kind][role]);
      const fr = pick('floor', compositing, (s) => s[kind][role]);
      rows.push([`  ${role} process`, pr.toFixed(1), fr.toFixed(1), ratio(pr, fr), '']);
    }
  }
};
memoryRows('pss', 'PSS', '<= 1.2');
memoryRows('uss', 'private memory', '');
const tp = median(trips.program.map((t) => t.ms));
const tf = median(trips.floor.map((t) => t.ms));
rows.push(['small invoke round trip, first calls after start-up, median (ms)', tp.toFixed(3), tf.toFixed(3), ratio(tp, tf), '<= 1.1']);
const sp = median(trips.program.map((t) => t.settledMs));
const sf = median(trips.floor.map((t) => t.settledMs));
rows.push(['small invoke round trip, settled and warmed up, median (ms)', sp.toFixed(3), sf.toFixed(3), ratio(sp, sf), '<= 1.1']);

console.log(`start-up and memory: program vs floor, ${RUNS} runs each, medians`);
printTable([['row', 'program', 'floor', 'ratio', 'goal'], ...rows]);

// The editor's own floor: the bare modeler's page in the floor program, to
// its blank diagram.
const editorRows = [];
timeRow('process start -> load event (ms)', loaded, '', 'program', 'bare', editorRows);
timeRow('process start -> start-up complete (ms)', ready, '', 'program', 'bare', editorRows);
timeRow('guide seen: process start -> start-up complete (ms)', ready, '', 'returning', 'bare', editorRows);
console.log('\nthe editor\'s floor: program vs the bare modeler in the floor program (its start-up complete: the blank diagram shown)');
printTable([['row', 'program', 'bare', 'ratio'], ...editorRows.map((row) => row.slice(0, 4))]);
printMemoryBesideBare(samples);

// Where the program's start-up goes, from the page's own marks.
const stepNames = Object.keys(trips.program[0]?.steps ?? {});
if (stepNames.length > 0) {
  console.log('\nprogram start-up steps, ms from navigation start (compositing off, medians):');
  const stepRows = stepNames
    .map((name) => [name, median(trips.program.map((t) => t.steps[name] ?? NaN))])
    .sort((a, b) => a[1] - b[1])
    .map(([name, ms]) => [name, ms.toFixed(0)]);
  printTable([['step', 'ms'], ...stepRows]);
}
