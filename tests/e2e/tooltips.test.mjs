// Tooltips give way to what their control's press opened, with the real
// pointer through the X server: the tooltip of a quick-bar category button
// and of the Properties button hides on the click and stays hidden while the
// pointer stays on the button (it would cover the list's header, or the
// Types button), and shows again once the pointer has left and come back.
// The webview's tooltips are pop-up windows of the X server; those of the
// bars at the window's sides the page draws itself.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { pointerSteps, waitFor } from './harness.mjs';
import { startScreen } from './screen-support.mjs';

describe('a pressed control\'s tooltip', () => {
  let screen;

  // Glides onto the element's middle, offset by dx, and rests there.
  const hover = async (css, dx = 0) => {
    const c = await screen.centreOf(css);
    pointerSteps(screen.desktop, `move:${screen.at({ x: c.x + dx - 15, y: c.y - 15 })}`, 'wait:60', `drag:${screen.at({ x: c.x + dx, y: c.y })}`, 'wait:60');
  };
  // Pop-up windows other than those there before the first hover, and the page's own tooltips.
  let already = new Set();
  const tooltips = async () => [
    ...(await screen.popups()).filter((popup) => !already.has(popup.id)),
    ...(await screen.session.execute(`return [...document.querySelectorAll('.window-tooltip')].map((tip) => tip.textContent)`)),
  ];
  // Waits for a tooltip to show; answers how long it took.
  const tooltipShows = async (what) => {
    const started = Date.now();
    await waitFor(`${what}'s tooltip`, async () => (await tooltips()).length > 0, 15000);
    return Date.now() - started;
  };
  // A tooltip that stays away: watched for several times as long as one took to show.
  const staysHidden = async (what, shownAfter) => {
    const until = Date.now() + Math.max(2500, 3 * shownAfter);
    while (Date.now() < until) {
      assert.deepEqual(await tooltips(), [], `${what}'s tooltip after the click`);
      await sleep(100);
    }
  };
  const away = () => pointerSteps(screen.desktop, `move:${screen.at({ x: 400, y: 500 })}`, 'wait:60', `drag:${screen.at({ x: 420, y: 520 })}`, 'wait:60');

  before(async () => {
    screen = await startScreen();
    already = new Set((await screen.popups()).map((popup) => popup.id));
  });

  after(async () => {
    await screen?.close();
  });

  const cases = [
    // The pointer rests on its label: between the label and the symbol the
    // engine shows no tooltip for these buttons at all.
    { what: 'Business types', css: '.qb-category[title="Business types"] .qb-label', opened: `!!document.querySelector('.popover-box')` },
    { what: 'Properties', css: '.activity-btn[aria-label^="Properties"]', opened: `!!document.querySelector('.properties-panel')` },
  ];
  for (const { what, css, opened } of cases) {
    it(`${what}: hidden by the click until the pointer leaves and comes back`, async () => {
      await hover(css);
      const shownAfter = await tooltipShows(what);
      await screen.shot(`tooltip-${what}-hover`);
      pointerSteps(screen.desktop, 'click');
      await screen.session.waitForScript(`what ${what} opens`, `return ${opened}`, 5000);
      // The pointer moves a little on the button, as a hand's does.
      const c = await screen.centreOf(css);
      pointerSteps(screen.desktop, `drag:${screen.at({ x: c.x + 3, y: c.y + 2 })}`, 'wait:50', `drag:${screen.at({ x: c.x + 1, y: c.y + 1 })}`);
      await staysHidden(what, shownAfter);
      await screen.shot(`tooltip-${what}-after-click`);
      away();
      await waitFor('the tooltip gone', async () => (await tooltips()).length === 0, 10000);
      await hover(css, 2);
      await tooltipShows(`${what} again`);
      // Leave things as they were for the next case.
      pointerSteps(screen.desktop, 'click');
      away();
      await screen.session.waitForScript(`${what} shut`, `return !(${opened})`, 5000);
    });
  }
});
