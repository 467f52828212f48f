// Start-up with many stored user kinds: a desk of its own whose local
// storage holds the kinds, signed with the bench build's own kind key, and
// (for the second figure) the types panel open, as the page stores it.
import { randomUUID } from 'node:crypto';
import { dirname, join } from 'node:path';

import { Desktop, launchApp, waitFor, waitForPage } from '../../tests/e2e/harness.mjs';
import { median, ratio } from './table.mjs';
import { loadSigningKey, signDefinition } from '../../web/kinds/build/kind-signer.js';

export const USER_KIND_COUNT = 5000;
const USER_KINDS_KEY = 'kiv-user-types-v1';
const APP_STATE_KEY = 'vemora-state';

// What the kind editor makes: a task kind of the user's own category with a
// small form, in the random order a user would have named them.
function userKind(index, privateKey) {
  const name = `Review Step ${String((index * 7919) % USER_KIND_COUNT).padStart(4, '0')}`;
  const unsigned = {
    id: randomUUID(),
    version: '1.0.0',
    name,
    description: `Checks the work of step ${index} before it goes on.`,
    category: 'my',
    icon: 'R',
    colors: { fill: '#F3F4F6', stroke: '#6B7280' },
    bpmnType: 'bpmn:Task',
    stepType: name.toLowerCase().replace(/ /g, '-'),
    license: 'free',
    form: [
      { key: 'name', label: 'Name', type: 'text' },
      { key: 'notes', label: 'Notes', type: 'textarea' },
    ],
  };
  return { ...unsigned, signature: signDefinition(unsigned, privateKey) };
}

export function signedUserKinds(keyFile, count = USER_KIND_COUNT) {
  const privateKey = loadSigningKey(keyFile);
  return Array.from({ length: count }, (_, index) => userKind(index, privateKey));
}

const appState = (typesPanelOpen) => JSON.stringify({ recentFiles: [], activePanel: typesPanelOpen ? 'types' : null, zoom: 1 });

/**
 * A desk whose program finds the kinds in its local storage, the types panel
 * open or not. Checked by a second start, which must accept every kind.
 */
export async function userKindsDesk(programBinary, kinds, { typesPanelOpen }) {
  const desktop = await Desktop.start();
  const seed = await launchApp({ desktop, browser: programBinary });
  try {
    await waitForPage(seed.session);
    await seed.session.execute('localStorage.setItem(arguments[0], arguments[1]); localStorage.setItem(arguments[2], arguments[3]);', [
      USER_KINDS_KEY, JSON.stringify(kinds), APP_STATE_KEY, appState(typesPanelOpen),
    ]);
  } finally {
    await seed.close();
  }
  const check = await launchApp({ desktop, browser: programBinary });
  const loaded = `[TypeRegistry] Loaded ${kinds.length}/${kinds.length} user types.`;
  const accepted = await waitFor(loaded, () => check.log.lines().some((line) => line.includes(loaded)), 900000).catch((error) => error);
  await check.close();
  if (accepted instanceof Error) {
    await desktop.stop();
    throw accepted;
  }
  return desktop;
}

// The build tree's development kind key, beside the program's src folder.
const kindKeyOf = (programBinary) => join(dirname(dirname(programBinary)), 'keys', 'kind-signing.pem');

/**
 * Rows of the start-up to start-up complete with the stored kinds, types
 * panel shut and open, compositing off: the program's median and its ratio
 * to the ordinary start (`ordinaryMs`); the floor has no kinds.
 * `start(desktop)` is one timed launch that answers `{ readyMs }`.
 */
export async function userKindRows({ programBinary, runs, start, ordinaryMs }) {
  const kinds = signedUserKinds(kindKeyOf(programBinary));
  const rows = [];
  for (const typesPanelOpen of [false, true]) {
    const desktop = await userKindsDesk(programBinary, kinds, { typesPanelOpen });
    const times = [];
    try {
      for (let run = 0; run < runs; run++) times.push((await start(desktop)).readyMs);
    } finally {
      await desktop.stop();
    }
    const ms = median(times);
    const label = `process start -> start-up complete, ${kinds.length} user kinds, types panel ${typesPanelOpen ? 'open' : 'shut'} (ms)`;
    rows.push([label, ms.toFixed(0), '-', `${ratio(ms, ordinaryMs)} of ordinary`, '']);
    process.stderr.write(`startup bench: ${label}: ${ms.toFixed(0)}\n`);
  }
  return rows;
}
