import { describe, expect, it } from 'vitest';
import { MemoryStorage } from '../test-support/memory-storage';
import { guideSeen, markGuideSeen } from './guide-flag';
import { fitText } from './illustrations/fit-text';
import { guideMoveForKey, initialGuideState, moveGuide, nextLabel, stepLabel, type GuideMove } from './guide-steps';

const walk = (...moves: GuideMove[]) => {
  let state = initialGuideState;
  let closed = false;
  for (const move of moves) {
    const outcome = moveGuide(state, move);
    state = outcome.state;
    closed ||= outcome.close;
  }
  return { ...state, closed };
};

describe('guide steps', () => {
  it('goes forward to step 5 and closes on the next move after it', () => {
    expect(walk('next', 'next', 'next', 'next')).toMatchObject({ step: 5, closed: false });
    expect(walk('next', 'next', 'next', 'next', 'next')).toMatchObject({ step: 5, closed: true });
  });

  it('does not go back from step 1', () => {
    expect(walk('back')).toEqual({ step: 1, replay: 0, closed: false });
  });

  it('replays the illustration on every step change', () => {
    const replays = [walk('next'), walk('next', 'next'), walk('next', 'next', 'back')].map((s) => [s.step, s.replay]);
    expect(replays).toEqual([
      [2, 1],
      [3, 2],
      [2, 3],
    ]);
  });

  it('starts at step 1 when shown again', () => {
    expect(walk('next', 'next', 'close', 'show')).toMatchObject({ step: 1 });
  });

  it('maps the arrow keys and Escape', () => {
    expect(['ArrowRight', 'ArrowLeft', 'Escape', 'Enter'].map(guideMoveForKey)).toEqual(['next', 'back', 'close', null]);
  });

  it('labels the step and the last step button', () => {
    expect([stepLabel(1), nextLabel(4), nextLabel(5)]).toEqual(['Step 1 of 5', 'Next \u2192', 'Finish']);
  });
});

describe('guide flag', () => {
  it.each([
    ['absent', {}, false],
    ['empty', { 'kiv-guide-seen': '' }, false],
    ['set', { 'kiv-guide-seen': '1' }, true],
    ['any other text', { 'kiv-guide-seen': 'yes' }, true],
  ])('%s counts as seen: %s', (_case, items, seen) => {
    expect(guideSeen(() => new MemoryStorage(items))).toBe(seen);
  });

  it('shows the guide when storage refuses, and closing does not throw', () => {
    const storage = new MemoryStorage();
    storage.refuseReads = true;
    storage.refuseWrites = true;
    expect(guideSeen(() => storage)).toBe(false);
    expect(() => markGuideSeen(() => storage)).not.toThrow();
    expect(() =>
      markGuideSeen(() => {
        throw new Error('SecurityError');
      }),
    ).not.toThrow();
  });

  it('writes "1" when the guide is closed', () => {
    const storage = new MemoryStorage();
    markGuideSeen(() => storage);
    expect(storage.items.get('kiv-guide-seen')).toBe('1');
  });
});

describe('guide texts fitted to their room', () => {
  // A text whose font draws it `natural` units wide, with its attributes.
  function textOf(natural: number) {
    const attributes = new Map<string, string>();
    return {
      attributes,
      getComputedTextLength: () => (attributes.has('textLength') ? Number(attributes.get('textLength')) : natural),
      setAttribute: (name: string, value: string) => void attributes.set(name, value),
      removeAttribute: (name: string) => void attributes.delete(name),
    };
  }

  it.each([
    ['a text wider than its room is drawn at the room', 353, 306, { textLength: '306', lengthAdjust: 'spacingAndGlyphs' }],
    ['a text that fits keeps its own width', 280, 306, {}],
    ['a text exactly as wide as its room keeps it', 306, 306, {}],
    ['an engine that cannot measure leaves the text alone', Number.NaN, 306, {}],
  ])('%s', (_, natural, room, attributes) => {
    const text = textOf(natural);
    fitText(text, room);
    expect(Object.fromEntries(text.attributes)).toEqual(attributes);
  });

  it('measures again, unfitted, when the room changes', () => {
    const text = textOf(353);
    const action = fitText(text, 306);
    action.update(400);
    expect(Object.fromEntries(text.attributes)).toEqual({});
    action.update(300);
    expect(text.attributes.get('textLength')).toBe('300');
  });
});
