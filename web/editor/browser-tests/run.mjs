#!/usr/bin/env node
// Runs the editor's test page in WebKitGTK, the engine the program embeds:
// builds the page, serves it on loopback, starts its own X server and
// WebDriver, collects the page's report and stops what it started.
// Usage: node web/editor/browser-tests/run.mjs [--benchmark] [--screenshot FILE] [--only TEXT]
//   [--fuzz CASES --seed SEED] [--edit-fuzz SEEDS [--edit-fuzz-from SEED]]
//   [--save-digest FILE]
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { waitFor } from '../../../tests/e2e/harness.mjs';
import { withEnginePage } from '../../test-support/engine-page.mjs';

const HERE = fileURLToPath(new URL('.', import.meta.url));
const screenshotIndex = process.argv.indexOf('--screenshot');
const screenshotPath = screenshotIndex > 0 ? process.argv[screenshotIndex + 1] : undefined;
const benchmark = process.argv.includes('--benchmark');
const onlyIndex = process.argv.indexOf('--only');
const only = onlyIndex > 0 ? process.argv[onlyIndex + 1] : undefined;
// `--fuzz N --seed S`: the fuzz test's number of cases and seed.
const optionValue = (name) => {
  const index = process.argv.indexOf(name);
  return index > 0 ? process.argv[index + 1] : undefined;
};
// `--save-digest FILE`: runs only the case that saves every document and
// writes one line per document to FILE: its name and the digests of its saves.
const saveDigestPath = optionValue('--save-digest');
const SAVE_DIGEST_CASE = 'save digest of every document';
// `--edit-fuzz N`: the edit-sequence test's seeds per document.
const editFuzzSeeds = Number(optionValue('--edit-fuzz') ?? 0);
// A long edit-sequence run takes about ten seconds a seed, more on a busy machine.
const REPORT_TIMEOUT_MS = (10 * 60 + editFuzzSeeds * 30) * 1000;
const fuzzOptions = [
  ['fuzz', optionValue('--fuzz')],
  ['seed', optionValue('--seed')],
  ['editFuzz', editFuzzSeeds > 0 ? String(editFuzzSeeds) : undefined],
  ['editFuzzFrom', optionValue('--edit-fuzz-from')],
]
  .filter(([, value]) => value !== undefined)
  .map(([name, value]) => `${name}=${encodeURIComponent(value)}`);

function main() {
  return withEnginePage(join(HERE, 'vite.config.ts'), async ({ session, baseUrl }) => {
    const onlyCase = saveDigestPath ? SAVE_DIGEST_CASE : only;
    const query = [
      benchmark && 'benchmark',
      saveDigestPath && 'saveDigest',
      screenshotPath && 'show',
      onlyCase && `only=${encodeURIComponent(onlyCase)}`,
      ...fuzzOptions,
    ]
      .filter(Boolean)
      .join('&');
    await session.command('POST', '/url', { url: `${baseUrl}/index.html${query ? `?${query}` : ''}` });
    const report = await waitFor(
      'the page report',
      () => session.execute('return window.__kivReport ?? null'),
      REPORT_TIMEOUT_MS,
    );
    if (screenshotPath) {
      const png = await session.command('GET', '/screenshot');
      writeFileSync(screenshotPath, Buffer.from(png, 'base64'));
    }
    return report;
  });
}

main().then(
  (report) => {
    for (const result of report.results) {
      console.log(`${result.ok ? 'ok  ' : 'FAIL'} ${result.name}`);
      if (!result.ok) console.log(`     ${result.error.split('\n').join('\n     ')}`);
    }
    if (saveDigestPath) {
      const lines = report.measurements.saveDigest ?? [];
      writeFileSync(saveDigestPath, lines.map((line) => `${line}\n`).join(''));
      delete report.measurements.saveDigest;
      console.log(`wrote the saves of ${lines.length} documents to ${saveDigestPath}`);
    }
    for (const [name, value] of Object.entries(report.measurements)) {
      // A list of text lines is a table: one line each.
      if (Array.isArray(value) && value.every((line) => typeof line === 'string')) {
        console.log(`measure ${name}:\n  ${value.join('\n  ')}`);
      } else {
        console.log(`measure ${name}: ${JSON.stringify(value)}`);
      }
    }
    console.log(`${report.passed} passed, ${report.failed} failed`);
    process.exit(report.failed === 0 && report.passed > 0 ? 0 : 1);
  },
  (error) => {
    console.error(error);
    console.log('0 passed, 1 failed');
    process.exit(1);
  },
);
