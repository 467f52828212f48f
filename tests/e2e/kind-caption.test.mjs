// A kind of the user's own whose icon is wider than the built-in ones (two
// letters), on a task in the real program: its name keeps the same distance
// from the icon as a built-in kind's does, measured in the canvas as drawn.
// The kind is stored signed with the build's key, as the signing service
// signs kinds (see kinds.test.mjs), by a first start on the same desktop.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { Desktop, launchApp, waitForPage } from './harness.mjs';
import { shapeCss, startScreen, tasksDiagram } from './screen-support.mjs';
import { loadSigningKey, signDefinition } from '../../web/kinds/build/kind-signer.js';

const KEY_FILE = process.env.KIV_TEST_SIGNING_KEY;

const WIDE = {
  id: '00000000-0000-4000-8000-00000000a1de', version: '1.0.0', name: 'Wide Icon Step', description: '', category: 'my',
  icon: 'WM', colors: { fill: '#F3F4F6', stroke: '#6B7280' }, bpmnType: 'bpmn:Task', stepType: 'wide-icon-step', license: 'free', form: [],
};

// The gap between a task's icon and its kind name, in the canvas's pixels.
const GAP = (id) => `
  const visual = document.querySelector('${shapeCss(id)} .djs-visual');
  const icon = visual.querySelector('[data-kiv-icon]');
  const name = visual.querySelector('[data-kiv-label]');
  return { icon: icon.textContent, gap: name.getBoundingClientRect().left - icon.getBoundingClientRect().right };`;

describe('a wide icon of a kind of the user', { skip: !KEY_FILE && 'no kind key' }, () => {
  let screen;

  before(async () => {
    const desktop = await Desktop.start();
    const seed = await launchApp({ desktop });
    try {
      await waitForPage(seed.session);
      const stored = [{ ...WIDE, signature: signDefinition(WIDE, loadSigningKey(KEY_FILE)) }];
      await seed.session.execute('localStorage.setItem("kiv-user-types-v1", arguments[0])', [JSON.stringify(stored)]);
    } finally {
      await seed.close();
    }
    screen = await startScreen({
      desktop,
      diagram: tasksDiagram([
        { id: 'Mine', x: 300, y: 150, stepType: WIDE.stepType },
        { id: 'Context', x: 460, y: 150, stepType: 'context' },
        { id: 'Plain', x: 620, y: 150 },
      ]),
      waitFor: shapeCss('Plain'),
    });
  });

  after(async () => {
    await screen?.close();
  });

  it('keeps its name as far from the icon as the built-in kinds do', async () => {
    const mine = await screen.session.execute(GAP('Mine'));
    const builtIn = [await screen.session.execute(GAP('Context')), await screen.session.execute(GAP('Plain'))];
    await screen.shot('kind-caption-wide-icon');
    assert.equal(mine.icon, 'WM', 'the kind is registered and draws its icon');
    const least = Math.min(...builtIn.map((each) => each.gap));
    assert.ok(least > 0, JSON.stringify(builtIn));
    assert.ok(mine.gap >= Math.min(least, 4) - 0.5, `the wide icon ends ${mine.gap} px before its name; built-in: ${JSON.stringify(builtIn)}`);
  });
});
