import { describe, expect, it } from 'vitest';
import { rangeValueAt } from './range-pointer';

// A slider drawn 216 px wide from x = 100, with a 16 px thumb: the thumb's
// centre runs from 108 to 308.
const track = { left: 100, width: 216 };

describe('slider value under the pointer', () => {
  it.each([
    ['the middle', 208, { min: 0, max: 100, step: 1 }, 50],
    ['the left end and beyond', 90, { min: 0, max: 100, step: 1 }, 0],
    ['the right end and beyond', 330, { min: 0, max: 100, step: 1 }, 100],
    ['a quarter of the way', 158, { min: 0, max: 100, step: 1 }, 25],
    ['snapped to a step of ten', 171, { min: 0, max: 100, step: 10 }, 30],
    ['a decimal step without rounding noise', 248, { min: 0, max: 1, step: 0.1 }, 0.7],
    ['steps counted from the minimum', 208, { min: 3, max: 13, step: 4 }, 7],
    ['never past a maximum off the step', 308, { min: 0, max: 10, step: 4 }, 8],
    ['negative bounds', 108, { min: -20, max: 20, step: 5 }, -20],
    ['empty bounds', 208, { min: 5, max: 5, step: 1 }, 5],
  ])('%s', (_, x, bounds, value) => {
    expect(rangeValueAt(x, track, bounds, 16)).toBe(value);
  });
});
