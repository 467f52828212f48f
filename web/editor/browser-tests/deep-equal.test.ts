import { describe as group, expect, it } from 'vitest';

import { deepEqual, describe, firstDifference } from './deep-equal';

class Point {
  constructor(
    public x: number,
    public y: number,
  ) {}
}

const cycle = () => {
  const node: { name: string; self?: unknown } = { name: 'a' };
  node.self = node;
  return node;
};

group('deepEqual', () => {
  // [what, actual, expected, equal]
  const cases: [string, unknown, unknown, boolean][] = [
    ['same primitives', 'a', 'a', true],
    ['different numbers', 1, 2, false],
    ['NaN and NaN', NaN, NaN, true],
    ['NaN and null', NaN, null, false],
    ['null and undefined', null, undefined, false],
    ['-0 and 0', -0, 0, false],
    ['a number and its text', 1, '1', false],
    ['an undefined member and an absent one', { a: undefined }, {}, false],
    ['an absent member and an undefined one', {}, { a: undefined }, false],
    ['members in another order', { a: 1, b: 2 }, { b: 2, a: 1 }, true],
    ['nested objects and arrays', { a: [1, { b: [2, 3] }] }, { a: [1, { b: [2, 3] }] }, true],
    ['a nested difference', { a: [1, { b: [2, 3] }] }, { a: [1, { b: [2, 4] }] }, false],
    ['an array and an object with its indices', [1, 2], { 0: 1, 1: 2 }, false],
    ['arrays of different lengths', [1, 2], [1, 2, undefined], false],
    ['a hole and undefined', [, 1], [undefined, 1], false], // eslint-disable-line no-sparse-arrays
    ['Sets with the same members in another order', new Set([1, 2]), new Set([2, 1]), true],
    ['Sets with different members', new Set([1, 2]), new Set([1, 3]), false],
    ['Sets of different sizes', new Set([1]), new Set([1, 2]), false],
    ['Sets of equal objects', new Set([{ a: 1 }, { a: 2 }]), new Set([{ a: 2 }, { a: 1 }]), true],
    ['Sets of different objects', new Set([{ a: 1 }, { a: 1 }]), new Set([{ a: 1 }, { a: 2 }]), false],
    ['a Set and an empty object', new Set([1]), {}, false],
    ['a Set and an array', new Set([1]), [1], false],
    ['Maps with the same entries', new Map([['a', 1], ['b', 2]]), new Map([['b', 2], ['a', 1]]), true],
    ['Maps with a different value', new Map([['a', 1]]), new Map([['a', 2]]), false],
    ['Maps with a different key', new Map([['a', 1]]), new Map([['b', 1]]), false],
    ['Maps with equal object keys', new Map([[{ k: 1 }, 'v']]), new Map([[{ k: 1 }, 'v']]), true],
    ['a Map and an object', new Map([['a', 1]]), { a: 1 }, false],
    ['objects of different classes', new Point(1, 2), { x: 1, y: 2 }, false],
    ['objects of one class', new Point(1, 2), new Point(1, 2), true],
    ['equal dates', new Date(5), new Date(5), true],
    ['different dates', new Date(5), new Date(6), false],
    ['different expressions', /a/g, /a/i, false],
    ['different typed arrays', new Uint8Array([1, 2]), new Uint8Array([1, 3]), false],
    ['equal cycles', cycle(), cycle(), true],
    ['a cycle and a plain object', cycle(), { name: 'a', self: { name: 'a' } }, false],
    ['different functions', () => 1, () => 1, false],
  ];
  it.each(cases)('%s', (_what, actual, expected, equal) => {
    expect(deepEqual(actual, expected)).toBe(equal);
    expect(deepEqual(expected, actual)).toBe(equal);
  });

  it('does not take a pair that once failed inside a Set as equal later', () => {
    // Matching the Sets first tries `one` against `two`, which fails; the later
    // direct comparison of the same pair must fail again.
    const one = { a: 1 };
    const two = { a: 2 };
    expect(deepEqual([new Set([one, { a: 2 }]), one], [new Set([two, { a: 1 }]), two])).toBe(false);
  });
});

group('firstDifference', () => {
  it('names the path to the first difference', () => {
    expect(firstDifference({ a: [1, { 'b-c': new Map([['k', 2]]) }] }, { a: [1, { 'b-c': new Map([['k', 3]]) }] })).toEqual({
      path: '.a[1]["b-c"]{"k"}',
      actual: 2,
      expected: 3,
    });
  });

  it('says from which character two long texts differ', () => {
    const start = 'a'.repeat(100);
    expect(firstDifference(`${start}bc`, `${start}bd`)?.reason).toBe(`from character 101: expected "${'a'.repeat(19)}bd", got "${'a'.repeat(19)}bc"`);
    expect(firstDifference('short', 'shirt')?.reason).toBeUndefined();
  });

  it('says which member is missing or unexpected', () => {
    expect(firstDifference({ a: 1, b: undefined }, { a: 1 })?.reason).toBe('unexpected member .b');
    expect(firstDifference({ a: 1 }, { a: 1, b: undefined })?.reason).toBe('missing member .b');
    expect(firstDifference(new Set(['x']), new Set(['y']))?.reason).toBe('missing member "y"');
  });
});

group('describe', () => {
  it.each([
    ['a text', 'a"b', '"a\\"b"'],
    ['undefined', undefined, 'undefined'],
    ['NaN', NaN, 'NaN'],
    ['-0', -0, '-0'],
    ['an object with an undefined member', { a: undefined, 'b c': null }, '{a: undefined, "b c": null}'],
    ['an array', [1, [2]], '[1, [2]]'],
    ['a Set', new Set([1, 'a']), 'Set {1, "a"}'],
    ['a Map', new Map([['a', new Set()]]), 'Map {"a" => Set {}}'],
    ['an instance', new Point(1, 2), 'Point {x: 1, y: 2}'],
    ['a cycle', cycle(), '{name: "a", self: [circular]}'],
  ])('shows %s', (_what, value, text) => {
    expect(describe(value)).toBe(text);
  });

  it('cuts a long text and says how long it was, and keeps every member of a list', () => {
    expect(describe('x'.repeat(5000))).toBe(`"${'x'.repeat(1000)}"… (5000 characters)`);
    const problems = Array.from({ length: 100 }, (_, index) => `problem ${index}`);
    expect(describe(problems)).toContain('"problem 99"]');
  });
});
