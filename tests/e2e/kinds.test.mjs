import assert from 'node:assert/strict';
import { test } from 'node:test';

import { Desktop, launchApp, settle, settleLog, waitFor, waitForPage, waitForStartUp } from './harness.mjs';
import { signedUserKinds, storeInPage } from './page-storage.mjs';
import { startScreen } from './screen-support.mjs';
import { loadSigningKey, signDefinition } from '../../web/kinds/build/kind-signer.js';

const panelState = (activePanel) => JSON.stringify({ recentFiles: [], activePanel, zoom: 1 });

test('the page verifies and registers the 46 built-in kinds', async () => {
  const app = await launchApp();
  try {
    await waitForPage(app.session);
    const loaded = await app.log.waitForLine(/\[TypeRegistry\] Loaded 46 built-in types\./);
    // A late rejection is in the log before the page's next line.
    await settleLog(app);
    const rejections = app.log.lines().filter((l) => /Type rejected|\[TypeRegistry\] Rejected/.test(l));
    assert.deepEqual(rejections, []);

    // The page's clock and the log's arrival times share the wall clock.
    const timing = await app.session.execute(
      'const n = performance.getEntriesByType("navigation")[0];' +
        'return { origin: performance.timeOrigin, domReady: n.domContentLoadedEventEnd };',
    );
    const afterDomReady = loaded.at - (timing.origin + timing.domReady);
    console.log(`kinds verified and registered ${afterDomReady.toFixed(0)} ms after the document was ready`);
  } finally {
    await app.close();
  }
});

// Stored user kinds, signed with the build's key as the signing service
// signs them; two were altered after signing.
test('stored user kinds are checked, entered in stored order, and the altered ones refused in order', { skip: !process.env.KIV_TEST_SIGNING_KEY && 'no kind key' }, async () => {
  const key = loadSigningKey(process.env.KIV_TEST_SIGNING_KEY);
  const stored = Array.from({ length: 30 }, (_, index) => {
    const name = `Step ${String.fromCharCode(90 - (index % 26))}${index}`;
    const unsigned = {
      id: `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`, version: '1.0.0', name, description: '', category: 'my',
      icon: '?', colors: { fill: '#F3F4F6', stroke: '#6B7280' }, bpmnType: 'bpmn:Task', stepType: `step-${index}`, license: 'free', form: [],
    };
    const signed = { ...unsigned, signature: signDefinition(unsigned, key) };
    return index === 3 || index === 17 ? { ...signed, description: 'changed' } : signed;
  });
  const desktop = await Desktop.start();
  try {
    await storeInPage(desktop, { 'kiv-user-types-v1': JSON.stringify(stored), 'vemora-state': panelState('types') });
    const app = await launchApp({ desktop });
    try {
      await waitForStartUp(app.session);
      const lines = app.log.lines().filter((line) => /\[TypeRegistry\]/.test(line)).map((line) => line.replace(/^.*CONSOLE \w+ /, ''));
      const refused = (kind) => `[TypeRegistry] Rejected user type: TypeDefinition "${kind.name}" (${kind.id}) has an invalid or missing signature. Type rejected.`;
      assert.deepEqual(lines, [
        '[TypeRegistry] Loaded 46 built-in types.', refused(stored[3]), refused(stored[17]), '[TypeRegistry] Loaded 28/30 user types.',
      ]);
      const listed = await app.session.execute(`
        const header = [...document.querySelectorAll('.collapse')].find((b) => b.textContent.includes('My Types'));
        header.click();
        return [...document.querySelectorAll('.type-name')].map((e) => e.textContent);`);
      const accepted = stored.filter((_, index) => index !== 3 && index !== 17).map((kind) => kind.name);
      assert.deepEqual(listed, [...accepted].sort((a, b) => a.localeCompare(b)));
    } finally {
      await app.close();
    }
  } finally {
    await desktop.stop();
  }
});

// Thousands of stored kinds, as a user who made many has them, with each
// side panel stored open in turn and none: every start completes, accepts
// every kind and shows the stored panel. Each start stores the next panel.
test('a start with 2,000 stored user kinds completes with any stored panel', { skip: !process.env.KIV_TEST_SIGNING_KEY && 'no kind key' }, async () => {
  const COUNT = 2000;
  const kinds = signedUserKinds(process.env.KIV_TEST_SIGNING_KEY, COUNT);
  const panels = [
    ['types', { titles: ['Types'], properties: false }],
    ['properties', { titles: ['Diagram'], properties: true }],
    ['library', { titles: ['Help'], properties: false }],
    ['diagram-library', { titles: ['Library'], properties: false }],
    ['outline', { titles: ['Outline'], properties: false }],
    [null, { titles: [], properties: false }],
  ];
  const desktop = await Desktop.start();
  try {
    await storeInPage(desktop, { 'kiv-user-types-v1': JSON.stringify(kinds), 'vemora-state': panelState(panels[0][0]) });
    for (const [index, [panel, shown]] of panels.entries()) {
      const app = await launchApp({ desktop });
      try {
        // Each start checks the kinds in the page: a minute for every 1,000 on a loaded machine.
        await app.session.waitForScript('start-up complete', 'return document.querySelector(".app-shell")?.getAttribute("aria-busy") === "false"', 120000);
        await settleLog(app);
        const loaded = app.log.lines().filter((line) => line.includes('user types.')).map((line) => line.replace(/^.*CONSOLE \w+ /, ''));
        assert.deepEqual(loaded, [`[TypeRegistry] Loaded ${COUNT}/${COUNT} user types.`], `panel ${panel}`);
        const drawn = await app.session.execute(
          'return { titles: [...document.querySelectorAll(".panel-title")].map((e) => e.textContent), properties: !!document.querySelector(".properties-panel") }',
        );
        assert.deepEqual(drawn, shown, `panel ${panel}`);
        const next = panels[index + 1];
        if (next) await app.session.execute('localStorage.setItem("vemora-state", arguments[0])', [panelState(next[0])]);
      } finally {
        await app.close();
      }
    }
  } finally {
    await desktop.stop();
  }
});

// Deleting a stored user kind from the Types panel with the real pointer: the
// panel asks through the program's own dialog first; "No" keeps the kind,
// "Yes" takes it out of the panel and out of the stored kinds.
test('deleting a user kind asks the program\'s dialog first: No keeps it, Yes removes it', { skip: !process.env.KIV_TEST_SIGNING_KEY && 'no kind key' }, async () => {
  const key = loadSigningKey(process.env.KIV_TEST_SIGNING_KEY);
  const unsigned = {
    id: '00000000-0000-4000-8000-00000000d0e1', version: '1.0.0', name: 'Audit Step', description: 'Checks the books', category: 'my',
    icon: '?', colors: { fill: '#F3F4F6', stroke: '#6B7280' }, bpmnType: 'bpmn:Task', stepType: 'audit-step', license: 'free', form: [],
  };
  const desktop = await Desktop.start();
  await storeInPage(desktop, {
    'kiv-user-types-v1': JSON.stringify([{ ...unsigned, signature: signDefinition(unsigned, key) }]),
    'vemora-state': panelState('types'),
  }).catch(async (error) => {
    await desktop.stop();
    throw error;
  });
  const screen = await startScreen({ desktop });
  const { session, dialogs } = screen;
  const storedIds = () => session.execute('return JSON.parse(localStorage.getItem("kiv-user-types-v1") ?? "[]").map((kind) => kind.id)');
  const listedNames = () => session.execute('return [...document.querySelectorAll(".type-name")].map((e) => e.textContent)');
  const asked = () => dialogs.shown().map(({ dialog, message, buttons }) => ({ dialog, message, buttons }));
  const question = { dialog: 'message', message: 'Delete "Audit Step"? This cannot be undone.', buttons: ['Yes', 'No'] };
  try {
    assert.equal(await session.execute('return document.querySelector(".collapse .category-label").textContent'), 'My Types');
    await screen.click('.collapse');
    await screen.click('[aria-label="Toggle details for Audit Step"]');
    await session.waitForScript('the kind\'s actions', 'return !!document.querySelector(".details .delete")');

    dialogs.answer(false);
    await screen.click('.details .delete');
    await waitFor('the question', () => dialogs.shown().length === 1);
    await waitFor('the answer taken', () => dialogs.pending() === 0);
    await settle(session);
    assert.deepEqual(asked(), [question]);
    assert.ok((await listedNames()).includes('Audit Step'), 'No keeps the kind in the panel');
    assert.deepEqual(await storedIds(), [unsigned.id]);
    await screen.shot('delete-kind-kept');

    dialogs.answer(true);
    await screen.click('.details .delete');
    await waitFor('the kind to go', async () => !(await listedNames()).includes('Audit Step'));
    assert.deepEqual(asked(), [question, question]);
    assert.deepEqual(await storedIds(), []);
    await screen.shot('delete-kind-gone');
  } finally {
    await screen.close();
  }
});
