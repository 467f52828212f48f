// What a menu or a tooltip covered is painted again as soon as it closes,
// with the engine's compositing on and off, with no window manager, with a
// plain one and with a compositing manager: the pixels of the uncovered area
// equal those from before it opened.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import {
  boundFor,
  Desktop,
  launchApp,
  pointerSteps,
  pressKeysAt,
  run,
  settle,
  TIME_SCALE,
  viewportOrigin,
  waitFor,
  waitForStartUp,
} from './harness.mjs';
import { startHelper, stopHelper } from './screen-support.mjs';

// A pixel channel may differ by this much (the engine's text antialiasing is
// stable, but a dither step is not worth a failure); so may this share of
// the area's pixels.
const CHANNEL_TOLERANCE = 8;
const PIXEL_SHARE = 0.002;
// How long the uncovered area may take to come back (a wait's bound, so
// scaled and at least a minute).
const REPAINT_BOUND_MS = 2000;

// The program's windows that are not the main window: its popups (menus,
// tooltips) while they are open.
async function popups(desktop) {
  const out = await run('xwininfo', ['-root', '-tree'], { env: desktop.env() });
  const found = [];
  for (const line of out.split('\n')) {
    const m = line.match(/^\s+(0x[0-9a-f]+) (?:"[^"]*"|\(has no name\)): \("kiv-strovo" "[^"]*"\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)/);
    if (!m) continue;
    const [, id, w, h, x, y] = m;
    const info = await run('xwininfo', ['-id', id], { env: desktop.env() });
    if (!/Map State: IsViewable/.test(info) || !/Override Redirect State: yes/.test(info)) continue;
    if (Number(w) > 20 && Number(h) > 10) found.push({ width: Number(w), height: Number(h), x: Number(x), y: Number(y) });
  }
  return found;
}

// The screen's pixels in a rectangle, as raw RGB.
function grab(desktop, r) {
  const done = spawnSync('import', ['-window', 'root', '-crop', `${r.width}x${r.height}+${r.x}+${r.y}`, '-depth', '8', 'rgb:-'], {
    env: desktop.env(),
    maxBuffer: 64 * 1024 * 1024,
  });
  if (done.status !== 0) throw new Error(`screen grab failed: ${done.stderr}`);
  return done.stdout;
}

// The share of pixels in `area` (screen coordinates) that differ between two
// grabs of `frame`, leaving out the rectangle `skip`.
function differingShare(a, b, frame, area, skip) {
  return differingPixels(a, b, frame, area, skip).share;
}

// The differing pixels of `area`: their share of the pixels looked at, and
// the smallest rectangle (screen coordinates) that holds them all.
function differingPixels(a, b, frame, area, skip) {
  let differing = 0;
  let counted = 0;
  let box = null;
  for (let y = area.y; y < area.y + area.height; y += 1) {
    for (let x = area.x; x < area.x + area.width; x += 1) {
      if (skip && x >= skip.x && x < skip.x + skip.width && y >= skip.y && y < skip.y + skip.height) continue;
      const i = ((y - frame.y) * frame.width + (x - frame.x)) * 3;
      counted += 1;
      if (
        Math.abs(a[i] - b[i]) > CHANNEL_TOLERANCE ||
        Math.abs(a[i + 1] - b[i + 1]) > CHANNEL_TOLERANCE ||
        Math.abs(a[i + 2] - b[i + 2]) > CHANNEL_TOLERANCE
      ) {
        differing += 1;
        box = box
          ? { left: Math.min(box.left, x), top: Math.min(box.top, y), right: Math.max(box.right, x), bottom: Math.max(box.bottom, y) }
          : { left: x, top: y, right: x, bottom: y };
      }
    }
  }
  return { share: counted ? differing / counted : 0, box };
}

// Writes raw grabs of the page as PNG files for a failure's reader.
function keepGrabs(page, grabs, name) {
  const folder = mkdtempSync(join(tmpdir(), 'kiv-repaint-'));
  return Object.entries(grabs).map(([which, pixels]) => {
    const file = join(folder, `${name}-${which}.png`);
    spawnSync('convert', ['-size', `${page.width}x${page.height}`, '-depth', '8', 'rgb:-', file], { input: pixels });
    return file;
  });
}

// The part of a popup that lies over the page.
function overPage(popup, page) {
  const x = Math.max(popup.x, page.x);
  const y = Math.max(popup.y, page.y);
  const right = Math.min(popup.x + popup.width, page.x + page.width);
  const bottom = Math.min(popup.y + popup.height, page.y + page.height);
  return { x, y, width: right - x, height: bottom - y };
}

// The page's pixels once they have held still for a second (scaled with
// KIV_TEST_TIME_SCALE): with software rendering on a busy machine the
// screen may show a frame well after the page made it.
function steadyGrab(desktop, page) {
  let last = grab(desktop, page);
  let stillSince = Date.now();
  return waitFor('the page to hold still on the screen', async () => {
    await new Promise((resolve) => setTimeout(resolve, 250));
    const now = grab(desktop, page);
    if (differingShare(last, now, page, page) !== 0) stillSince = Date.now();
    last = now;
    return Date.now() - stillSince >= 1000 * TIME_SCALE ? now : null;
  });
}

const cases = [];
for (const manager of ['none', 'openbox', 'openbox+xcompmgr']) {
  for (const compositing of [true, false]) cases.push({ manager, compositing });
}

for (const { manager, compositing } of cases) {
  test(`what a menu and a tooltip covered comes back (window manager: ${manager}, compositing ${compositing ? 'on' : 'off'})`, async () => {
    const desktop = await Desktop.start();
    const helpers = [];
    let app;
    try {
      if (manager.includes('openbox')) helpers.push(startHelper(desktop, 'openbox', 'Openbox'));
      if (manager.includes('xcompmgr')) helpers.push(startHelper(desktop, 'xcompmgr', 'xcompmgr'));
      for (const helper of helpers) await helper.ready();
      const env = compositing ? { WEBKIT_DISABLE_COMPOSITING_MODE: undefined } : {};
      // The first start shows the getting-started guide; closed once, it
      // stays away on the second, which is the one looked at.
      const first = await launchApp({ desktop, env });
      await waitForStartUp(first.session);
      await first.session.waitForScript('the guide to close', 'return !document.querySelector(".overlay")');
      await first.close();
      app = await launchApp({ desktop, env });
      const { session } = app;
      await waitForStartUp(session, { closeGuide: false });
      assert.equal(await session.execute('return !!document.querySelector(".overlay")'), false, 'the guide stays closed');
      // The pointer rests over the page, where nothing reacts to it, so
      // that only the popups change the screen.
      const origin = await viewportOrigin(desktop, session, { x: 900, y: 600 });
      const rest = `move:${origin.x + 700},${origin.y + 500}`;
      pointerSteps(desktop, rest, 'wait:100');
      const inWindow = { x: origin.x + 700, y: origin.y + 500 };

      const page = { ...origin, ...(await session.execute('return { width: innerWidth, height: innerHeight }')) };
      const quickButton = await session.execute(
        `const r = document.querySelector('.quick-bar [title]').getBoundingClientRect();
         return { x: Math.floor(r.left), y: Math.floor(r.top), width: Math.ceil(r.width) + 1, height: Math.ceil(r.height) + 1 };`,
      );
      const button = { ...quickButton, x: quickButton.x + origin.x, y: quickButton.y + origin.y };
      const steps = [
        // F10 opens the menu bar's first menu.
        { what: 'menu', open: () => pressKeysAt(desktop, inWindow.x, inWindow.y, 'F10') },
        {
          what: 'tooltip',
          // The pointer stays on the button until the tooltip is gone; the
          // button's own look under the pointer is left out of the check.
          open: () => pointerSteps(desktop, `move:${button.x + Math.floor(button.width / 2)},${button.y + Math.floor(button.height / 2)}`),
          skip: button,
        },
      ];
      for (const step of steps) {
        // The palette's icons come from a web font: on a busy machine they
        // may appear well after the page first held still.
        await session.waitForScript(
          "the page's fonts, images and animations",
          `return document.fonts.status === 'loaded' && [...document.images].every((image) => image.complete) &&
             document.getAnimations().every((a) => a.playState !== 'running')`,
        );
        await settle(session);
        const reference = await steadyGrab(desktop, page);
        step.open();
        // A popup is mapped first and placed after: its place is read once it
        // holds still.
        let last;
        const popup = await waitFor(`the ${step.what} to open`, async () => {
          const now = (await popups(desktop))[0];
          const still = now && last && JSON.stringify(now) === JSON.stringify(last);
          last = now;
          return still ? now : null;
        });
        const area = overPage(popup, page);
        assert.ok(area.width > 20 && area.height > 10, `the ${step.what} lies over the page (${JSON.stringify(popup)})`);
        // A key press closes a menu and hides a tooltip; nothing on the page
        // changes with it.
        pressKeysAt(desktop, inWindow.x, inWindow.y, 'Escape');
        await waitFor(`the ${step.what} to close`, async () => (await popups(desktop)).length === 0);
        let share = 1;
        let seen = reference;
        await waitFor(
          `the area the ${step.what} covered to be painted again`,
          () => (share = differingShare(reference, (seen = grab(desktop, page)), page, area, step.skip)) <= PIXEL_SHARE,
          REPAINT_BOUND_MS,
        ).catch(() => {
          const { box } = differingPixels(reference, seen, page, area, step.skip);
          const shots = keepGrabs(page, { before: reference, after: seen }, `${manager}-${compositing ? 'on' : 'off'}-${step.what}`);
          assert.fail(
            `${(share * 100).toFixed(1)} % of the area the ${step.what} covered (${JSON.stringify(area)}) still differs ` +
              `${Math.round(boundFor(REPAINT_BOUND_MS) / 1000)} s after it closed, within ${JSON.stringify(box)}; ` +
              `the button was ${JSON.stringify(step.skip ?? null)}; the page before and after: ${shots.join(', ')}`,
          );
        });
        pointerSteps(desktop, rest, 'wait:100');
      }
    } finally {
      if (app) await app.close();
      for (const helper of helpers.reverse()) await stopHelper(helper);
      await desktop.stop();
    }
  });
}
