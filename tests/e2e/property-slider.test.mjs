// A slider with no value in the Properties panel, with the real pointer
// through the X server: a click at its middle, where the engine keeps the
// hidden thumb, sets the value under the pointer, and the value is saved.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { waitFor } from './harness.mjs';
import { shapeCss, startScreen, tasksDiagram } from './screen-support.mjs';

const SLIDER = '.properties-panel input[type="range"]';

describe('a slider with no value', () => {
  let screen;

  before(async () => {
    screen = await startScreen({
      diagram: tasksDiagram([{ id: 'Prompt_1', x: 300, y: 150, stepType: 'prompt' }]),
      waitFor: shapeCss('Prompt_1'),
    });
  });

  after(async () => {
    await screen?.close();
  });

  it('takes the value under a click at its middle', async () => {
    const { session } = screen;
    await screen.click(shapeCss('Prompt_1'));
    await session.waitForScript('the task selected', `return !!document.querySelector('${shapeCss('Prompt_1')}.selected')`, 5000);
    const open = await session.execute(`return !!document.querySelector('.properties-panel')`);
    if (!open) await screen.click('.activity-btn[aria-label^="Properties"]');
    await session.waitForScript('the slider', `return !!document.querySelector('${SLIDER}')`, 5000);
    await session.execute(`document.querySelector('${SLIDER}').scrollIntoView({ block: 'center' })`);
    const before = await session.execute(`const s = document.querySelector('${SLIDER}');
      return { unset: s.classList.contains('unset'), shown: s.closest('.kiv-field').querySelector('.range-value')?.textContent };`);
    assert.deepEqual(before, { unset: true, shown: '' });
    await screen.shot('slider-unset');
    await screen.click(SLIDER);
    await session.waitForScript('the value set', `return !document.querySelector('${SLIDER}').classList.contains('unset')`, 5000);
    const value = await session.execute(`return Number(document.querySelector('${SLIDER}').value)`);
    // Temperature runs from 0 to 1 in steps of 0.1: the middle is 0.5.
    assert.equal(value, 0.5);
    await screen.shot('slider-set');
    screen.keys('ctrl+s');
    const file = join(screen.desktop.home, 'screen.kiv');
    await waitFor('the saved value', () => /kiv:temperature="0.5"/.test(readFileSync(file, 'utf8')), 10000);
  });
});
