// Start-up with many stored user kinds: a desk of its own whose local
// storage holds the kinds, signed with the bench build's own kind key, and
// (for the second figure) the types panel open, as the page stores it.
import { dirname, join } from 'node:path';

import { Desktop, launchApp, settleLog } from '../../tests/e2e/harness.mjs';
import { signedUserKinds, storeInPage } from '../../tests/e2e/page-storage.mjs';
import { median, ratio } from './table.mjs';

export const USER_KIND_COUNT = 5000;
const USER_KINDS_KEY = 'kiv-user-types-v1';
const APP_STATE_KEY = 'vemora-state';

const appState = (typesPanelOpen) => JSON.stringify({ recentFiles: [], activePanel: typesPanelOpen ? 'types' : null, zoom: 1 });

// Start-up with thousands of kinds takes its time on a loaded machine.
const START_BOUND_MS = 900000;
const SEEDINGS = 3;

/**
 * What a start on the desk found: the page's line for the stored kinds
 * (none when it read none) and whether the types panel shows, once the
 * start-up is complete.
 */
async function startFinds(desktop, programBinary) {
  const app = await launchApp({ desktop, browser: programBinary });
  try {
    await app.session.waitForScript(
      'start-up complete',
      'return document.querySelector(".app-shell")?.getAttribute("aria-busy") === "false"',
      START_BOUND_MS,
    );
    await settleLog(app);
    const line = app.log.lines().find((text) => text.includes('user types.'))?.replace(/^.*CONSOLE \w+ /, '') ?? null;
    return { line, typesPanel: await app.session.execute('return !!document.querySelector(".create")') };
  } finally {
    await app.close();
  }
}

/**
 * A desk whose program finds the kinds in its local storage, the types panel
 * open or not. A second start checks it: every kind accepted and the panel
 * as stored. The page reads its storage at start-up and writes no line when
 * it finds no kinds, so a seeding that did not last is told, and tried
 * again, rather than waited for.
 */
export async function userKindsDesk(programBinary, kinds, { typesPanelOpen }) {
  const expected = { line: `[TypeRegistry] Loaded ${kinds.length}/${kinds.length} user types.`, typesPanel: typesPanelOpen };
  const found = [];
  for (let seeding = 0; seeding < SEEDINGS; seeding++) {
    const desktop = await Desktop.start();
    try {
      await storeInPage(desktop, { [USER_KINDS_KEY]: JSON.stringify(kinds), [APP_STATE_KEY]: appState(typesPanelOpen) }, { browser: programBinary });
      const finds = await startFinds(desktop, programBinary);
      if (finds.line === expected.line && finds.typesPanel === expected.typesPanel) return desktop;
      found.push(JSON.stringify(finds));
    } catch (error) {
      found.push(error.message.split('\n')[0]);
    }
    await desktop.stop();
  }
  throw new Error(`no desk with ${kinds.length} stored kinds after ${SEEDINGS} seedings: expected ${JSON.stringify(expected)}, found ${found.join('; ')}`);
}

// The build tree's development kind key, beside the program's src folder.
const kindKeyOf = (programBinary) => join(dirname(dirname(programBinary)), 'keys', 'kind-signing.pem');

/**
 * Rows of the start-up to start-up complete with the stored kinds, types
 * panel shut and open, compositing off: the program's median and its ratio
 * to the ordinary start (`ordinaryMs`); the floor has no kinds. A row whose
 * desk or starts fail says so in its figures; the other rows go on.
 * `start(desktop)` is one timed launch that answers `{ readyMs }`.
 */
export async function userKindRows({ programBinary, runs, start, ordinaryMs }) {
  const kinds = signedUserKinds(kindKeyOf(programBinary), USER_KIND_COUNT);
  const rows = [];
  for (const typesPanelOpen of [false, true]) {
    const label = `process start -> start-up complete, ${kinds.length} user kinds, types panel ${typesPanelOpen ? 'open' : 'shut'} (ms)`;
    try {
      const desktop = await userKindsDesk(programBinary, kinds, { typesPanelOpen });
      const times = [];
      try {
        for (let run = 0; run < runs; run++) times.push((await start(desktop)).readyMs);
      } finally {
        await desktop.stop();
      }
      const ms = median(times);
      rows.push([label, ms.toFixed(0), '-', `${ratio(ms, ordinaryMs)} of ordinary`, '']);
      process.stderr.write(`startup bench: ${label}: ${ms.toFixed(0)}\n`);
    } catch (error) {
      rows.push([label, 'failed', '-', '-', '']);
      process.stderr.write(`startup bench: ${label}: failed: ${error.message}\n`);
    }
  }
  return rows;
}
