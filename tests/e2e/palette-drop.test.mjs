// An element dragged from the palette bar lands where it is released, and
// nothing else on the canvas moves: the first drag in a fresh window, with
// the real pointer through the X server. On its way from the bar the pointer
// crosses the canvas's left edge, where a drag scrolls the view; a hand that
// crosses slowly rests there for a moment, which is one of the cases.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { pointerStepsSeen, waitFor } from './harness.mjs';
import { shapeCss, startScreen, tasksDiagram } from './screen-support.mjs';

const DIAGRAM = tasksDiagram([{ id: 'Task_A', name: 'A', x: 400, y: 120 }]);

const visualOf = (screen, id) => screen.rectOf(`${shapeCss(id)} > .djs-visual`);
const shapeIds = (screen) => screen.session.execute(`return [...document.querySelectorAll('.djs-shape')].map((e) => e.dataset.elementId)`);
const viewScale = (screen) =>
  screen.session.execute(`return document.querySelector('.djs-container .viewport').transform.baseVal.consolidate()?.matrix.a ?? 1`);

// Each case is the first drag in a window of its own.
const cases = [
  { what: 'a glide straight from the bar', restAtEdge: false },
  { what: 'a glide that rests just inside the canvas edge', restAtEdge: true },
  { what: 'a glide straight from the bar, again', restAtEdge: false },
];

describe('a kind dragged from the palette bar', () => {
  for (const [index, { what, restAtEdge }] of cases.entries()) {
    it(`lands where it is released, the rest stays (${what}, fresh window ${index + 1})`, async () => {
      const screen = await startScreen({ diagram: DIAGRAM, waitFor: shapeCss('Task_A'), windowManager: true });
      try {
        const pointer = (...steps) => pointerStepsSeen(screen.desktop, screen.session, screen.origin, ...steps);
        const before = await visualOf(screen, 'Task_A');
        const known = new Set(await shapeIds(screen));
        const button = await screen.centreOf('.palette-kind[title="Task"]');
        const canvas = await screen.rectOf('.canvas-area');
        // Well clear of the task's rows and columns, so that no alignment snaps it.
        const release = { x: Math.round(canvas.x + 230), y: Math.round(canvas.y + 380) };
        const edge = { x: Math.round(canvas.x + 8), y: Math.round(canvas.y + 330) };
        await screen.shot(`palette-drop-${index + 1}-before`);
        await pointer(`move:${screen.at({ x: button.x - 10, y: button.y - 10 })}`, `drag:${screen.at(button)}`);
        await pointer('down');
        if (restAtEdge) await pointer(`drag:${screen.at(edge)}`, 'wait:600');
        await pointer(`drag:${screen.at(release)}`);
        await screen.shot(`palette-drop-${index + 1}-dragging`);
        await pointer('up');
        const added = await waitFor('the new element', async () => (await shapeIds(screen)).find((id) => !known.has(id)), 30000);
        await screen.shot(`palette-drop-${index + 1}-after`);
        const placed = await visualOf(screen, added);
        const centre = { x: placed.x + placed.width / 2, y: placed.y + placed.height / 2 };
        // The toolkit snaps a new element to its grid of 10 diagram units.
        const snap = 5 * (await viewScale(screen)) + 1.5;
        assert.ok(
          Math.abs(centre.x - release.x) <= snap && Math.abs(centre.y - release.y) <= snap,
          `released at ${JSON.stringify(release)}, the element's middle at ${JSON.stringify(centre)}`,
        );
        const after = await visualOf(screen, 'Task_A');
        assert.deepEqual(
          { x: Math.round(after.x), y: Math.round(after.y) },
          { x: Math.round(before.x), y: Math.round(before.y) },
          'the task already there stays where it was',
        );
      } finally {
        await screen.close();
      }
    });
  }
});
