// The screen at the sizes users have: the smallest window (800 x 500), 800 x
// 600, at twice the pixels and with the desktop's text at 1.5, under a window manager, with the real
// pointer. Whatever the page puts on the screen stays inside the window and
// within reach: the quick bar with a side panel open beside it, the
// getting-started guide's step label and buttons, and the side bars'
// tooltips, which the page draws (the desktop draws none there).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { describe, it } from 'node:test';

import { pointerSteps, waitFor } from './harness.mjs';
import { startScreen } from './screen-support.mjs';

// Window sizes in the screen's pixels: at GDK_SCALE=2 the smallest window is 1600 x 1000 of them.
const SIZES = [
  { name: '800x500', width: 800, height: 500, env: {} },
  { name: '800x600', width: 800, height: 600, env: {} },
  { name: '800x500-scale-2', width: 1600, height: 1000, env: { GDK_SCALE: '2' } },
  { name: '1280x800-text-1.5', width: 1280, height: 800, env: { GDK_DPI_SCALE: '1.5' } },
  { name: '800x600-text-1.5', width: 800, height: 600, env: { GDK_DPI_SCALE: '1.5' } },
];

// Rectangles of every element matching the selectors, with the viewport's size.
const rects = (screen, css) =>
  screen.session.execute(
    `return { view: { width: innerWidth, height: innerHeight },
      found: [...document.querySelectorAll(arguments[0])].map((e) => { const r = e.getBoundingClientRect();
        return { what: (e.getAttribute('title') || e.textContent).trim().slice(0, 30), left: r.left, top: r.top, right: r.right, bottom: r.bottom }; }) }`,
    [css],
  );

// Within `box` to half a pixel (fractional layout at text 1.5).
const inside = (r, box) => r.left >= box.left - 0.5 && r.top >= box.top - 0.5 && r.right <= box.right + 0.5 && r.bottom <= box.bottom + 0.5;

async function resize(screen, { width, height }) {
  const done = spawnSync('xdotool', ['search', '--name', '^KIV Strovo', 'windowsize', String(width), String(height)], { env: screen.desktop.env() });
  assert.equal(done.status, 0, String(done.stderr));
  await waitFor('the new size', async () => {
    const [window] = await screen.desktop.windows();
    return window && window.width === width && window.height === height;
  }, 30000);
  // The page follows the window's size once the engine has laid it out.
  await screen.session.waitForScript('the page at the new size', `return innerWidth <= ${width} && Math.abs(document.querySelector('.app-shell').getBoundingClientRect().width - innerWidth) < 1`, 30000);
  // With the desktop's text at 1.5 the engine zooms the page: a CSS pixel is
  // 1.5 pixels of the screen. Two points the pointer is moved to, as the
  // page sees them, give the page's place and scale on the screen.
  const seen = async (probe) => {
    await screen.session.execute(`window.__kivSeen = null; window.__kivProbe = (e) => { window.__kivSeen = [e.clientX, e.clientY]; };
      addEventListener('mousemove', window.__kivProbe, true);`);
    pointerSteps(screen.desktop, `move:${probe.x - 5},${probe.y - 5}`, `move:${probe.x},${probe.y}`);
    const client = await waitFor('the page to see the pointer', () => screen.session.execute('return window.__kivSeen'), 5000);
    await screen.session.execute(`removeEventListener('mousemove', window.__kivProbe, true);`);
    return client;
  };
  const geometry = spawnSync('xdotool', ['search', '--name', '^KIV Strovo', 'getwindowgeometry'], { env: screen.desktop.env(), encoding: 'utf8' }).stdout;
  const [, wx, wy] = /Position: (\d+),(\d+)/.exec(geometry).map(Number);
  const p1 = { x: wx + 200, y: wy + 200 };
  const p2 = { x: wx + 500, y: wy + 400 };
  const [c1, c2] = [await seen(p1), await seen(p2)];
  const scale = (p2.x - p1.x) / (c2[0] - c1[0]);
  const origin = { x: p1.x - c1[0] * scale, y: p1.y - c1[1] * scale };
  screen.at = ({ x, y }) => `${Math.round(origin.x + x * scale)},${Math.round(origin.y + y * scale)}`;
}

describe('the screen at the sizes users have', () => {
  for (const size of SIZES) {
    it(`at ${size.name}: quick bar, guide and side bar tooltips inside the window`, async () => {
      const screen = await startScreen({ windowManager: true, env: size.env });
      try {
        await resize(screen, size);

        // The quick bar beside an open side panel: every control inside the canvas area.
        await screen.click('.activity-btn[title^="Properties"]');
        await screen.session.waitForScript('the properties panel', `return !!document.querySelector('.properties-panel')`, 10000);
        const [area] = (await rects(screen, '.canvas-area')).found;
        const bar = await rects(screen, '.quick-bar > button');
        await screen.shot(`screen-${size.name}-quick-bar-with-panel`);
        assert.ok(bar.found.length >= 6, JSON.stringify(bar.found));
        assert.deepEqual(bar.found.filter((r) => !inside(r, area)), [], `quick-bar controls outside the canvas area ${JSON.stringify(area)}`);
        await screen.click('.activity-btn[title^="Properties"]');
        await screen.session.waitForScript('the panel closed', `return !document.querySelector('.properties-panel')`, 10000);

        // The side bars' tooltips, at both edges.
        const before = new Set((await screen.popups()).map((p) => p.id));
        for (const css of ['.palette-add', '.activity-btn[title^="Properties"]', '.activity-btn[title="Outline"]']) {
          const c = await screen.centreOf(css);
          pointerSteps(screen.desktop, `move:${screen.at({ x: c.x - 8, y: c.y - 8 })}`, 'wait:60', `drag:${screen.at(c)}`);
          await screen.session.waitForScript(`the tooltip of ${css}`, `return !!document.querySelector('.window-tooltip')`, 15000);
          const tip = await rects(screen, '.window-tooltip');
          await screen.shot(`screen-${size.name}-tooltip-${css.includes('add') ? 'palette-add' : css.includes('Outline') ? 'outline' : 'properties'}`);
          const view = { left: 0, top: 0, right: tip.view.width, bottom: tip.view.height };
          assert.ok(tip.found.length === 1 && inside(tip.found[0], view), `${css}: ${JSON.stringify(tip)}`);
          const desktopTips = (await screen.popups()).filter((p) => !before.has(p.id));
          assert.deepEqual(desktopTips, [], `${css}: the desktop drew a tooltip too`);
          pointerSteps(screen.desktop, `move:${screen.at({ x: tip.view.width / 2, y: tip.view.height / 2 })}`);
          await screen.session.waitForScript('the tooltip gone', `return !document.querySelector('.window-tooltip')`, 10000);
        }

        // The guide: its step label and its buttons can be brought into view.
        await screen.click('.guide-btn');
        await screen.session.waitForScript('the guide', `return !!document.querySelector('.guide-card')`, 10000);
        await screen.shot(`screen-${size.name}-guide`);
        const reach = await screen.session.execute(`
          return ['.step-label', '.next-btn'].map((css) => {
            const e = document.querySelector(css);
            e.scrollIntoView({ block: 'nearest' });
            const r = e.getBoundingClientRect();
            return { css, left: r.left, top: r.top, right: r.right, bottom: r.bottom };
          });`);
        const view = { left: 0, top: 0, right: (await rects(screen, 'body')).view.width, bottom: (await rects(screen, 'body')).view.height };
        assert.deepEqual(reach.filter((r) => !inside(r, view)), [], `guide parts out of reach in ${JSON.stringify(view)}`);
      } finally {
        await screen.close();
      }
    });
  }
});
