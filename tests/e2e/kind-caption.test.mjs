// A kind of the user's own whose icon is wider than the built-in ones (two
// letters), on a task in the real program: its name keeps the same distance
// from the icon as a built-in kind's does, measured in the canvas as drawn.
// The kind is made in the kind editor and signed by the local signing
// service, as ./run.sh starts it (see user-kinds.test.mjs).
import assert from 'node:assert/strict';
import { dirname } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { binary } from './harness.mjs';
import { shapeCss, startScreen, tasksDiagram } from './screen-support.mjs';

const LAUNCHER = new URL('../../scripts/run-with-signing.sh', import.meta.url).pathname;
const SIGNING_URL = process.env.KIV_TEST_SIGNING_URL ?? '';
const local = /^http:\/\/127\.0\.0\.1:(\d+)$/.test(SIGNING_URL);

// The gap between a task's icon and its kind name, in the canvas's pixels.
const GAP = (id) => `
  const visual = document.querySelector('${shapeCss(id)} .djs-visual');
  const icon = visual.querySelector('[data-kiv-icon]').getBoundingClientRect();
  const name = visual.querySelector('[data-kiv-label]').getBoundingClientRect();
  return { icon: visual.querySelector('[data-kiv-icon]').textContent, gap: name.left - icon.right };`;

describe('a wide icon of a kind of the user', { skip: local ? false : `the build posts kinds to ${SIGNING_URL || 'no loopback service'}` }, () => {
  let screen;

  before(async () => {
    screen = await startScreen({
      browser: LAUNCHER,
      args: [dirname(dirname(binary))],
      // The kind is made in the kind editor; the diagram then holds a task of it.
      async before(session) {
        const typeInto = async (css, text) => {
          const element = await session.findElement(css);
          await session.command('POST', `/element/${element}/clear`, {});
          await session.command('POST', `/element/${element}/value`, { text });
        };
        await session.execute(`document.querySelector('.activity-btn[aria-label^="Types"]').click()`);
        await session.waitForScript('the types panel', 'return !!document.querySelector(".create")');
        await session.execute(`document.querySelector('.create').click()`);
        await session.waitForScript('the kind editor', 'return !!document.querySelector("#cte-icon")');
        await typeInto('#cte-name', 'Wide Icon Step');
        await typeInto('#cte-icon', 'WM');
        await session.execute(`document.querySelector('.save').click()`);
        await session.waitForScript('the kind stored', `return JSON.parse(localStorage.getItem('kiv-user-types-v1') ?? '[]').length === 1`, 20000);
        const [kind] = await session.execute(`return JSON.parse(localStorage.getItem('kiv-user-types-v1'))`);
        return kind;
      },
      diagram: (kind) =>
        tasksDiagram([
          { id: 'Mine', x: 300, y: 150, stepType: kind.stepType },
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
    assert.equal(mine.icon, 'WM');
    const least = Math.min(...builtIn.map((each) => each.gap));
    assert.ok(least > 0, JSON.stringify(builtIn));
    assert.ok(mine.gap >= Math.min(least, 4) - 0.5, `the wide icon ends ${mine.gap} px before its name; built-in: ${JSON.stringify(builtIn)}`);
  });
});
