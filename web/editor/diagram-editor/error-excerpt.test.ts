import { describe, expect, it } from 'vitest';
import { ERROR_EXCERPT_LIMIT, errorExcerpt } from './error-excerpt';

describe('errorExcerpt', () => {
  const long = 'x'.repeat(ERROR_EXCERPT_LIMIT + 1);
  it.each([
    ['a short text as it is', 'unparsable content\n\tline: 0\n\tcolumn: 0', 'unparsable content\n\tline: 0\n\tcolumn: 0'],
    ['a text of the limit as it is', 'y'.repeat(ERROR_EXCERPT_LIMIT), 'y'.repeat(ERROR_EXCERPT_LIMIT)],
    ['a long line cut', long, `${'x'.repeat(ERROR_EXCERPT_LIMIT)}\u2026`],
    ['a long text by its first line', `unparsable content ${'z'.repeat(40)}\n${long}`, `unparsable content ${'z'.repeat(40)} \u2026`],
    ['no surrogate pair split', `${'a'.repeat(ERROR_EXCERPT_LIMIT - 1)}\u{1F600}\u{1F600}`, `${'a'.repeat(ERROR_EXCERPT_LIMIT - 1)}\u{1F600}\u2026`],
  ])('keeps %s', (_, error, quoted) => {
    expect(errorExcerpt(error)).toBe(quoted);
  });
});
