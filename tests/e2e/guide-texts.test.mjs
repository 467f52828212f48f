// The getting-started guide's pictures in the real program, with the fonts
// this machine's font list resolves to: every text, the word mark's first,
// lies within the box drawn around it (for the word mark, its reveal's clip)
// and crosses no other text. The steps are turned with the real Right key.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { startScreen } from './screen-support.mjs';

// For each text of the shown picture: its drawn box, and the box it must stay
// in: its clip's rectangle, else the smallest rectangle of the picture around
// the text's anchor point, else the picture itself (all in picture units).
const MEASURE = `
  const svg = document.querySelector('.guide-card svg.illustration');
  const rects = [...svg.querySelectorAll('rect')].filter((r) => !r.closest('clipPath'))
    .map((r) => ({ x: r.x.baseVal.value, y: r.y.baseVal.value, width: r.width.baseVal.value, height: r.height.baseVal.value }));
  const holds = (box, x, y) => x >= box.x && x <= box.x + box.width && y >= box.y && y <= box.y + box.height;
  return [...svg.querySelectorAll('text')].map((text) => {
    const b = text.getBBox();
    const clip = /url\\(#([^)]+)\\)/.exec(text.getAttribute('clip-path') ?? '');
    let room;
    if (clip) {
      const r = document.getElementById(clip[1]).querySelector('rect');
      room = { x: r.x.baseVal.value, y: r.y.baseVal.value, width: r.width.baseVal.value, height: r.height.baseVal.value };
    } else {
      const ax = text.x.baseVal[0].value, ay = text.y.baseVal[0].value - 4;
      room = rects.filter((r) => holds(r, ax, ay)).sort((a, c) => a.width * a.height - c.width * c.height)[0]
        ?? { x: 0, y: 0, width: 640, height: 340 };
    }
    return { text: text.textContent, box: { x: b.x, y: b.y, width: b.width, height: b.height }, room };
  });`;

const within = (box, room) => box.x >= room.x - 0.5 && box.x + box.width <= room.x + room.width + 0.5;
const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

describe('the guide draws its texts within their boxes', () => {
  let screen;

  before(async () => {
    screen = await startScreen({ guide: true });
  });

  after(async () => {
    await screen?.close();
  });

  // The page takes its font stack without the families this machine lacks,
  // which the engine would otherwise look for at every size: the texts must
  // come out in the very font the whole stack gives them.
  it('draws its texts in the font the whole font stack resolves to', async () => {
    const found = await screen.session.execute(`
      const full = '-apple-system, BlinkMacSystemFont, "Segoe UI", sans-serif';
      const taken = getComputedStyle(document.documentElement).getPropertyValue('--kiv-font-stack').trim();
      const sample = 'KIV STROVO \u25ce Context \u25a1 Step \u2261 Rule \u25a3 Group \u270e Wg';
      const widthIn = (family, font) => {
        const span = document.createElement('span');
        span.textContent = sample;
        span.style.font = font;
        span.style.fontFamily = family;
        span.style.whiteSpace = 'pre';
        span.style.position = 'absolute';
        document.body.append(span);
        const width = span.getBoundingClientRect().width;
        span.remove();
        return width;
      };
      const fonts = ['10px sans-serif', '12px sans-serif', '600 13px sans-serif', '800 76px sans-serif'];
      return { taken, body: getComputedStyle(document.body).fontFamily,
        widths: fonts.map((font) => [font, widthIn(full, font), widthIn(taken, font)]) };`);
    assert.match(found.taken, /(^|, )sans-serif$/, `the stack the page took: ${found.taken}`);
    assert.equal(found.body, found.taken, "the body's font family");
    for (const [font, full, taken] of found.widths) assert.equal(taken, full, `the sample's width at ${font}`);
  });

  it('on each of the five steps, the word mark whole on the first', async () => {
    const { session } = screen;
    for (let step = 1; step <= 5; step++) {
      await session.waitForScript(`step ${step}`, `return document.querySelector('.step-label')?.textContent === 'Step ${step} of 5'`);
      // The pictures' animations keep their end state: wait until all have ended.
      await session.waitForScript(
        `step ${step}'s animations`,
        `return document.getAnimations().every((a) => a.playState === 'finished')`,
        15000,
      );
      await screen.shot(`guide-step-${step}`);
      const texts = await session.execute(MEASURE);
      assert.ok(texts.length > 0, `step ${step} has texts`);
      if (step === 1) {
        const mark = texts.filter((t) => t.text === 'KIV' || t.text === 'STROVO');
        assert.equal(mark.length, 2, 'the word mark');
        // The reveal's clip is the box the word mark must fit.
        for (const t of mark) assert.ok(within(t.box, t.room), `"${t.text}" ${JSON.stringify(t.box)} within its clip ${JSON.stringify(t.room)}`);
      }
      for (const t of texts) {
        assert.ok(within(t.box, t.room), `step ${step}: "${t.text}" ${JSON.stringify(t.box)} within ${JSON.stringify(t.room)}`);
      }
      for (const [i, a] of texts.entries()) {
        for (const b of texts.slice(i + 1)) {
          assert.ok(!overlap(a.box, b.box), `step ${step}: "${a.text}" and "${b.text}" cross`);
        }
      }
      if (step < 5) screen.keys('Right');
    }
  });
});
