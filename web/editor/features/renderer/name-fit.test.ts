import { describe, expect, it } from 'vitest';
import { NameFit } from './name-fit';

// Six pixels a character, the ellipsis too; counts every measurement.
function fixedWidth() {
  const measured: string[] = [];
  const measure = (text: string) => {
    measured.push(text);
    return Array.from(text).length * 6;
  };
  return { fit: new NameFit(measure), measured };
}

describe('kind name fitted to the task', () => {
  it.each([
    ['a name that fits stays whole', 'Context', 42, 'Context'],
    ['a long name ends in an ellipsis within the room', '\u2714 My Review Step', 60, '\u2714 My Revi\u2026'],
    ['a blank before the cut is dropped', 'My Review Step', 24, 'My\u2026'],
    ['room for the ellipsis only', 'Requirement', 8, '\u2026'],
    ['no room at all', 'Requirement', 3, ''],
    ['an unknown room keeps the name', 'Requirement', Number.NaN, 'Requirement'],
  ])('%s', (_, name, room, shown) => {
    const { fit } = fixedWidth();
    const fitted = fit.fit(name, room);
    expect(fitted).toBe(shown);
    if (Number.isFinite(room)) expect(Array.from(fitted).length * 6).toBeLessThanOrEqual(Math.max(room, 0));
  });

  it('never cuts inside a character made of several code points', () => {
    const { fit } = fixedWidth();
    // A flag is two code points; cutting between them would draw a stray letter.
    expect(fit.fit('\u{1F1E9}\u{1F1EA}\u{1F1E9}\u{1F1EA}\u{1F1E9}\u{1F1EA}', 30)).toBe('\u{1F1E9}\u{1F1EA}\u{1F1E9}\u{1F1EA}\u2026');
  });

  it('measures each name and room once', () => {
    const { fit, measured } = fixedWidth();
    fit.fit('My Review Step', 60);
    const first = measured.length;
    for (let task = 0; task < 100; task++) fit.fit('My Review Step', 60);
    expect(measured.length).toBe(first);
    fit.fit('My Review Step', 40);
    expect(measured.length).toBeGreaterThan(first);
  });

  it('keeps the name when the engine cannot measure', () => {
    expect(new NameFit(() => undefined).fit('My Review Step', 10)).toBe('My Review Step');
  });
});
