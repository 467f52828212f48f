// What is drawn of a text: all of a text of usual length, the start of a
// longer one, never half a character.
import { describe, expect, it } from 'vitest';
import { CUT_MARK, DRAWN_TEXT_LIMIT, drawnText } from './drawn-text';

describe('drawn text', () => {
  const long = 'n'.repeat(DRAWN_TEXT_LIMIT + 1);
  it.each([
    ['a usual name', 'Check the order', 'Check the order'],
    ['a name of the limit', long.slice(1), long.slice(1)],
    ['a longer name', long, `${long.slice(1)}${CUT_MARK}`],
    ['a name cut inside a character of two code units', `${'n'.repeat(DRAWN_TEXT_LIMIT - 1)}\u{1F600}tail`, `${'n'.repeat(DRAWN_TEXT_LIMIT - 1)}${CUT_MARK}`],
    ['what is no text', undefined, undefined],
  ])('%s', (_, text, drawn) => {
    expect(drawnText(text)).toBe(drawn);
  });
});
