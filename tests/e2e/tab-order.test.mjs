// Tab through a window with the real keys, from the canvas a click has
// focused, once round: the stops follow the layout (palette bar, quick bar,
// canvas, activity bar), the toolkit's logo link is none of them, and every
// stop shows that it has the focus.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { settle } from './harness.mjs';
import { startScreen } from './screen-support.mjs';

// The focused element: its place in the layout and whether it shows the focus.
const FOCUSED = `
  const e = document.activeElement;
  if (!e || e === document.body) return null;
  const regions = ['.palette-bar', '.quick-bar', '.djs-container', '.activity-bar'];
  const region = regions.findIndex((css) => e.closest(css));
  const style = getComputedStyle(e);
  const ring = e instanceof SVGSVGElement
    ? getComputedStyle(e.parentElement, '::after').boxShadow
    : style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0 ? style.outlineStyle : 'none';
  return { name: e.getAttribute('title') || e.getAttribute('aria-label') || e.className?.baseVal || e.className || e.tagName,
    region, logo: !!e.closest('.bjs-powered-by'), shows: ring !== 'none' && ring !== '' };`;

test('Tab moves through the window in the order of its layout, and every stop shows the focus', async () => {
  const screen = await startScreen({ windowManager: true });
  try {
    // The canvas's middle, where the blank diagram has nothing.
    await screen.click('.canvas-area');
    await screen.session.waitForScript('the canvas focused', 'return document.activeElement instanceof SVGSVGElement', 10000);
    const stops = [];
    for (let i = 0; i < 40; i += 1) {
      screen.keys('Tab');
      await settle(screen.session);
      const stop = await screen.session.execute(FOCUSED);
      if (i === 0) await screen.shot('tab-order-first-stop-after-canvas');
      if (stop?.region === 2 && stops.length > 0) {
        stops.push(stop);
        break;
      }
      stops.push(stop);
    }
    await screen.shot('tab-order-canvas-focused-by-tab');
    const names = stops.map((stop) => stop?.name);
    assert.deepEqual(stops.filter((stop) => !stop || stop.logo), [], `stops outside the controls or on the logo: ${JSON.stringify(names)}`);
    assert.deepEqual(stops.filter((stop) => !stop.shows).map((stop) => stop.name), [], 'stops without a focus ring');
    // Once round from the canvas: the activity bar, then the palette bar, the quick bar and the canvas again.
    const regions = stops.map((stop) => stop.region);
    const order = regions.filter((region, i) => region !== regions[i - 1]);
    assert.deepEqual(order, [3, 0, 1, 2], JSON.stringify(names));
  } finally {
    await screen.close();
  }
});
