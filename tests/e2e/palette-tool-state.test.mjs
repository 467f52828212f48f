// The palette bar shows the canvas tool that is on, in the real program with
// real pointer and keys: a tool's button reads pressed (its look and
// aria-pressed) while the tool is on, through the drags of the tools that
// stay on, and no longer once Escape (also before any drag), a finished
// lasso or connect drag, or another tool has ended it.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { pointerSteps } from './harness.mjs';
import { shapeCss, startScreen, tasksDiagram } from './screen-support.mjs';

const TOOL = (title) => `.palette-btn[title="${title}"]`;

describe('the palette bar shows the tool that is on', () => {
  let screen;

  // Each tool button's pressed state and its background colour.
  const tools = () =>
    screen.session.execute(`return [...document.querySelectorAll('.palette-btn:not(.palette-kind)')].map((b) =>
      ({ title: b.title, pressed: b.getAttribute('aria-pressed'), background: getComputedStyle(b).backgroundColor }))`);
  const waitForPressed = (title) =>
    screen.session.waitForScript(
      `${title ?? 'no tool'} pressed`,
      `const on = [...document.querySelectorAll('.palette-btn[aria-pressed="true"]')].map((b) => b.title);
       return JSON.stringify(on) === ${JSON.stringify(JSON.stringify(title ? [title] : []))}`,
      5000,
    );
  // A press-drag-release as a hand makes it (see canvas-input.test.mjs).
  const drag = (from, to) =>
    pointerSteps(screen.desktop, `move:${screen.at({ x: from.x - 30, y: from.y - 30 })}`, 'wait:100', `drag:${screen.at(from)}`,
      'wait:150', 'down', 'wait:50', `drag:${screen.at(to)}`, 'wait:100', 'up');
  const emptyCanvas = async () => {
    const a = await screen.rectOf(shapeCss('Task_A'));
    return { x: a.x - 150, y: a.y + a.height / 2 };
  };

  before(async () => {
    screen = await startScreen({
      diagram: tasksDiagram([{ id: 'Task_A', x: 300, y: 150 }, { id: 'Task_B', x: 520, y: 150 }]),
      waitFor: shapeCss('Task_B'),
    });
  });

  after(async () => {
    await screen?.close();
  });

  it('hand: pressed while on, through a drag, until Escape', async () => {
    const off = await tools();
    assert.deepEqual(off.map((t) => t.pressed), ['false', 'false', 'false', 'false']);
    await screen.click(TOOL('Hand tool'));
    await waitForPressed('Hand tool');
    const on = await tools();
    assert.notEqual(on[0].background, off[0].background, 'the pressed look differs from the plain one');
    assert.equal(on[1].background, off[1].background, 'the other tools keep their look');
    await screen.shot('palette-hand-on');
    const from = await emptyCanvas();
    drag(from, { x: from.x + 60, y: from.y + 40 });
    await waitForPressed('Hand tool');
    screen.keys('Escape');
    await waitForPressed(null);
    await screen.shot('palette-hand-off');
  });

  it('space: put away by Escape before any drag', async () => {
    await screen.click(TOOL('Space tool'));
    await waitForPressed('Space tool');
    screen.keys('Escape');
    await waitForPressed(null);
  });

  it('space, then lasso: the second tool takes over; a finished lasso ends it', async () => {
    await screen.click(TOOL('Space tool'));
    await waitForPressed('Space tool');
    await screen.click(TOOL('Lasso tool'));
    await waitForPressed('Lasso tool');
    const a = await screen.rectOf(shapeCss('Task_A'));
    drag({ x: a.x - 20, y: a.y - 20 }, { x: a.x + a.width + 20, y: a.y + a.height + 20 });
    await screen.session.waitForScript('A selected', `return !!document.querySelector('${shapeCss('Task_A')}.selected')`, 5000);
    await waitForPressed(null);
  });

  it('global connect: a finished connection ends it', async () => {
    await screen.click(TOOL('Global connect tool'));
    await waitForPressed('Global connect tool');
    drag(await screen.centreOf(shapeCss('Task_A')), await screen.centreOf(shapeCss('Task_B')));
    await screen.session.waitForScript('the flow', `return document.querySelectorAll('.djs-connection').length === 1`, 5000);
    await waitForPressed(null);
  });
});
