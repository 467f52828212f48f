#!/usr/bin/env node
// Measures the editor on large diagrams against the toolkit's bare modeler
// (same toolkit version, none of our modules, same stage and style sheets)
// in WebKitGTK, the engine the program embeds. Each run loads a fresh page
// per side and subject; the sides alternate which goes first. Prints the
// median of each side and their ratio per row. A measurement, not a test.
//
//   node bench/editor.mjs [runs] [--uncaptioned]     (default 7 runs)
//
// --uncaptioned adds a third side, the program without its task captions,
// and its ratio to the bare modeler.

import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { waitFor } from '../tests/e2e/harness.mjs';
import { withEnginePage } from '../web/test-support/engine-page.mjs';

const HERE = fileURLToPath(new URL('.', import.meta.url));
const numbers = process.argv.slice(2).filter((arg) => /^\d+$/.test(arg));
const RUNS = Number(numbers[0] ?? 7);
const SIDES = process.argv.includes('--uncaptioned') ? ['program', 'bare', 'uncaptioned'] : ['program', 'bare'];
const SCRIPT_TIMEOUT_MS = 10 * 60 * 1000;

// Per subject, the operations measured on one fresh page, in this order.
const SUBJECTS = [
  { subject: 'tasks-2000', label: '2,000 tasks', steps: ['import', 'export', 'delete'] },
  { subject: 'tasks-5000', label: '5,000 tasks', steps: ['import', 'export', 'delete'] },
  { subject: 'tasks-10000', label: '10,000 tasks', steps: ['import', 'export', 'delete'] },
  { subject: 'largest', label: 'largest reference diagram', steps: ['import', 'export'] },
  // One element's attributes: the toolkit's writer grows with their square.
  { subject: 'attributes-2000', label: 'one task with 2,000 attributes', steps: ['import', 'export'] },
  { subject: 'attributes-8000', label: 'one task with 8,000 attributes', steps: ['import', 'export'] },
];
const STEP_LABELS = { import: 'import + settle', export: 'export', delete: 'delete half + settle' };
const STEP_CALLS = {
  import: (subject) => `return await window.__bench.importSettle(${JSON.stringify(subject)});`,
  export: () => 'return await window.__bench.exportXml();',
  delete: () => 'return await window.__bench.deleteHalf();',
};

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

async function measureOnce(session, baseUrl, side, { subject, steps }) {
  await session.command('POST', '/url', { url: `${baseUrl}/index.html?side=${side}` });
  await waitFor(`the ${side} page`, () => session.execute('return !!window.__bench'), 30000);
  const ready = await session.executeAsync('await window.__bench.ready; return true;');
  if (!ready.ok) throw new Error(`${side} page: ${ready.error}`);
  const figures = {};
  for (const step of steps) {
    const answer = await session.executeAsync(STEP_CALLS[step](subject));
    if (!answer.ok) throw new Error(`${side} ${subject} ${step}: ${answer.error}`);
    figures[step] = answer.value.ms;
  }
  return figures;
}

function report(samples, engine) {
  console.log(`editor vs bare modeler, ${RUNS} runs each, medians in ms (${engine})`);
  const extra = SIDES.includes('uncaptioned');
  const rows = [['row', 'program', 'bare', 'ratio', ...(extra ? ['uncaptioned', 'ratio'] : [])]];
  for (const { subject, label, steps } of SUBJECTS) {
    for (const step of steps) {
      const [program, bare, uncaptioned] = SIDES.map((side) => median(samples[subject][side].map((figures) => figures[step])));
      const row = [`${label}: ${STEP_LABELS[step]}`, program.toFixed(1), bare.toFixed(1), (program / bare).toFixed(2)];
      if (extra) row.push(uncaptioned.toFixed(1), (uncaptioned / bare).toFixed(2));
      rows.push(row);
    }
  }
  const widths = rows[0].map((_, column) => Math.max(...rows.map((row) => row[column].length)));
  for (const row of rows) {
    console.log(row.map((cell, column) => (column === 0 ? cell.padEnd(widths[column]) : cell.padStart(widths[column]))).join('  '));
  }
}

async function main() {
  const samples = Object.fromEntries(SUBJECTS.map(({ subject }) => [subject, Object.fromEntries(SIDES.map((side) => [side, []]))]));
  let engine = '';
  await withEnginePage(join(HERE, 'editor', 'vite.config.mjs'), async ({ session, baseUrl }) => {
    await session.command('POST', '/timeouts', { script: SCRIPT_TIMEOUT_MS });
    for (let run = 0; run < RUNS; run++) {
      // Each side goes first in turn.
      const order = SIDES.map((_, index) => SIDES[(index + run) % SIDES.length]);
      for (const subject of SUBJECTS) {
        for (const side of order) samples[subject.subject][side].push(await measureOnce(session, baseUrl, side, subject));
      }
      process.stderr.write(`run ${run + 1} of ${RUNS} done\n`);
    }
    engine = await session.execute('return navigator.userAgent');
  });
  report(samples, engine);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
