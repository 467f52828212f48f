#!/usr/bin/env node
// Every benchmark in one command: start-up, memory and invoke round trip
// against the floor program, then the editor against the bare modeler when
// that bench is present, then the save at 5,000 tasks (set against the
// editor's export row). Prints figures and ratios; a measurement, not a test.
//
//   node bench/run.mjs [--runs N]          (default 7, at least 7 for figures that count)

import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const { values } = parseArgs({ options: { runs: { type: 'string', default: '7' } } });
const bench = (name) => fileURLToPath(new URL(name, import.meta.url));

const steps = [[bench('startup.mjs'), '--runs', values.runs]];
if (existsSync(bench('editor.mjs'))) steps.push([bench('editor.mjs'), values.runs]);
steps.push([bench('save.mjs'), '--runs', values.runs]);

let failed = false;
for (const [script, ...args] of steps) {
  const done = spawnSync(process.execPath, [script, ...args], { stdio: 'inherit' });
  if (done.status !== 0) {
    console.error(`${script} ended with ${done.status ?? done.signal}`);
    failed = true;
  }
  console.log('');
}
process.exit(failed ? 1 : 0);
