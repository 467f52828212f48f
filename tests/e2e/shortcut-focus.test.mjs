// The window's shortcuts act wherever in the page the focus is, with real
// pointer and keys through the X server: after a click on the status bar,
// the canvas, a field of the Properties panel, a button of the activity bar
// or of the palette bar, Ctrl+S (a menu accelerator) saves the file and
// Ctrl+Shift+L (the page's own) opens and closes the Help panel.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { waitFor } from './harness.mjs';
import { startScreen, tasksDiagram } from './screen-support.mjs';

const DIAGRAM = tasksDiagram([{ id: 'Task_a', name: 'Check', x: 300, y: 200 }]);

const PLACES = [
  ['the status bar', '.status-bar'],
  ['the canvas', '.djs-container'],
  ['the Properties panel\'s name field', '.properties-panel input[type="text"]'],
  ['a button of the activity bar', '.activity-btn[title^="Outline"]'],
  ['a button of the palette bar', '.palette-bar button'],
];

test('Ctrl+S and Ctrl+Shift+L act after a click anywhere in the page', async () => {
  const screen = await startScreen({ diagram: DIAGRAM, waitFor: '[data-element-id="Task_a"]' });
  const { session, desktop } = screen;
  const file = join(desktop.home, 'screen.kiv');
  const helpShown = () => session.execute('return !!document.querySelector(".help-panel")');
  try {
    screen.keys('ctrl+backslash');
    await session.waitForScript('the Properties panel', 'return !!document.querySelector(".properties-panel")');
    for (const [place, css] of PLACES) {
      // Each place is clicked with the Properties panel shown, as a user finds it.
      if (!(await session.execute('return !!document.querySelector(".properties-panel")'))) screen.keys('ctrl+backslash');
      await session.waitForScript('the Properties panel', 'return !!document.querySelector(".properties-panel")');
      await screen.click(css);
      writeFileSync(file, '');
      screen.keys('ctrl+s');
      await waitFor(`the save after a click on ${place}`, () => readFileSync(file, 'utf8').includes('Task_a'));

      const shownBefore = await helpShown();
      screen.keys('ctrl+shift+l');
      await waitFor(`the Help panel toggled after a click on ${place}`, async () => (await helpShown()) !== shownBefore);
      assert.equal(await session.execute('return document.querySelector(".status-indicator").textContent'), 'Saved', place);
    }
  } finally {
    await screen.close();
  }
});
