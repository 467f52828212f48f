// The quick bar's lists from the keyboard, with real keys through the X
// server: Enter opens a button's list, the arrows, Home and End move a
// visible focus between its items, Escape closes it back onto its button,
// and Tab out of it closes it.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { startScreen } from './screen-support.mjs';

const BUSINESS = '.qb-category[title="Business types"]';

describe('quick-bar lists from the keyboard', () => {
  let screen;

  // What has the focus: its text, whether it shows a focus ring, and the open list.
  const state = () =>
    screen.session.execute(`const e = document.activeElement;
      return { focus: e?.textContent.replace(/\\s+/g, ' ').trim(), visible: !!e?.matches(':focus-visible'),
        lists: [...document.querySelectorAll('.popover-header')].map((h) => h.textContent) };`);
  const waitForState = async (what, expected) => {
    let last;
    await screen.session
      .waitForScript(what, `const e = document.activeElement;
        const now = { focus: e?.textContent.replace(/\\s+/g, ' ').trim(), lists: [...document.querySelectorAll('.popover-header')].map((h) => h.textContent) };
        return JSON.stringify(now) === ${JSON.stringify(JSON.stringify(expected))}`, 5000)
      .catch(async () => {
        last = await state();
      });
    if (last) assert.deepEqual({ focus: last.focus, lists: last.lists }, expected, what);
  };
  const names = () => screen.session.execute(`return [...document.querySelectorAll('.popover-item')].map((i) => i.textContent.replace(/\\s+/g, ' ').trim())`);

  before(async () => {
    screen = await startScreen();
  });

  after(async () => {
    await screen?.close();
  });

  it('Enter opens, the arrows, Home and End move a visible focus, Escape closes onto the button', async () => {
    await screen.session.execute(`document.querySelector('${BUSINESS}').focus()`);
    screen.keys('Return');
    await waitForState('the list open', { focus: '▦ Business', lists: ['Business'] });
    const items = await names();
    assert.ok(items.length >= 3, JSON.stringify(items));
    const moves = [
      ['Down', items[0]],
      ['Down', items[1]],
      ['End', items.at(-1)],
      ['Home', items[0]],
      ['Up', items.at(-1)],
    ];
    for (const [key, focus] of moves) {
      screen.keys(key);
      await waitForState(`${key} to ${focus}`, { focus, lists: ['Business'] });
      assert.equal((await state()).visible, true, `the focus on ${focus} shows`);
    }
    await screen.shot('quick-bar-list-keys');
    screen.keys('Escape');
    await waitForState('closed onto its button', { focus: '▦ Business', lists: [] });
  });

  it('Tab out of an open list closes it, from its button or from an item', async () => {
    screen.keys('Return');
    await waitForState('the list open', { focus: '▦ Business', lists: ['Business'] });
    screen.keys('Tab');
    await waitForState('on to the next button, the list closed', { focus: '● Software', lists: [] });
    await screen.session.execute(`document.querySelector('${BUSINESS}').focus()`);
    screen.keys('Return');
    await waitForState('the list open again', { focus: '▦ Business', lists: ['Business'] });
    screen.keys('Down', 'Tab');
    const left = await screen.session.waitForScript(
      'the focus out of the list',
      `const e = document.activeElement;
       return !document.querySelector('.popover-box') && !!e && e !== document.body && !e.matches('${BUSINESS}')`,
      5000,
    );
    assert.ok(left, 'the focus went on and the list closed');
  });

  it('the builder\'s list works the same', async () => {
    await screen.session.execute(`document.querySelector('.qb-action[title^="Build prompts"]').focus()`);
    screen.keys('Return');
    await waitForState('the builder open', { focus: 'KIV Builder', lists: ['KIV Builder'] });
    screen.keys('Down');
    await waitForState('its first card', { focus: 'Diagram a document ▾', lists: ['KIV Builder'] });
    screen.keys('Escape');
    await waitForState('closed onto its button', { focus: 'KIV Builder', lists: [] });
  });
});
