// Values count as unchanged exactly when their JSON texts are equal.
import { describe, expect, it } from 'vitest';
import { sameValue } from './di-facts';

describe('sameValue', () => {
  it.each([
    ['equal boxes', [1, 2, 3, 4], [1, 2, 3, 4]],
    ['boxes one number apart', [1, 2, 3, 4], [1, 2, 3, 5]],
    ['equal point lists', [[0, 0], [10.5, 3]], [[0, 0], [10.5, 3]]],
    ['point lists of different lengths', [[0, 0]], [[0, 0], [1, 1]]],
    ['point lists one point apart', [[0, 0], [1, 1]], [[0, 0], [1, 2]]],
    ['a missing and a non-finite number', [undefined, 1], [NaN, 1]],
    ['a missing number and null', [undefined], [null]],
    ['nothing on both sides', undefined, undefined],
    ['nothing and a box', undefined, [1, 2, 3, 4]],
    ['a number and its text', [1], ['1']],
  ])('compares %s as JSON does', (_label, a, b) => {
    expect(sameValue(a, b)).toBe(JSON.stringify(a) === JSON.stringify(b));
  });
});
