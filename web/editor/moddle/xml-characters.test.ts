import { describe, expect, it } from 'vitest';
import { CARRIAGE_RETURN_MARK, dropForbiddenCharacters, finishWrittenText, TAB_MARK } from './xml-characters';

// What XML 1.0 cannot carry, said the plain way: look-around finds the
// surrogates that are not half of a pair.
const FORBIDDEN =
  /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]|[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;
const expectedDrop = (text: string) => text.replace(FORBIDDEN, '');
const expectedFinish = (text: string) =>
  text.replace(FORBIDDEN, (found) => (found === CARRIAGE_RETURN_MARK ? '&#13;' : found === TAB_MARK ? '&#9;' : ''));

const HIGH = '\uD83D';
const LOW = '\uDE00';

describe('characters XML cannot carry', () => {
  it.each([
    ['plain text stays the same text', 'Step 12 <a & b>', 'Step 12 <a & b>'],
    ['tab, line feed and carriage return stay', 'a\tb\nc\rd', 'a\tb\nc\rd'],
    ['C0 controls go', '\u0000a\u0008b\u000B\u000Cc\u000E\u001F', 'abc'],
    ['a surrogate pair stays', `x${HIGH}${LOW}y`, `x${HIGH}${LOW}y`],
    ['a high surrogate at the end goes', `x${HIGH}`, 'x'],
    ['a low surrogate at the start goes', `${LOW}x`, 'x'],
    ['a low surrogate before its high goes, the pair after it stays', `${LOW}${HIGH}${LOW}`, `${HIGH}${LOW}`],
    ['of two highs, the one without a low goes', `${HIGH}${HIGH}${LOW}`, `${HIGH}${LOW}`],
    ['only forbidden characters leave nothing', '\u0001\uFFFE\uFFFF', ''],
  ])('%s', (_case, text, dropped) => {
    expect(dropForbiddenCharacters(text)).toBe(dropped);
  });

  it('the written text gets the stand-ins back as references and loses the rest', () => {
    const text = `<a n="1${CARRIAGE_RETURN_MARK}2${TAB_MARK}3\u0002${HIGH}"/>${HIGH}${LOW}`;
    expect(finishWrittenText(text)).toBe(`<a n="1&#13;2&#9;3"/>${HIGH}${LOW}`);
  });

  it('answers as the look-around pattern does for any mix of the characters that matter', () => {
    const alphabet = ['a', '\t', '\u0000', '\u001F', HIGH, LOW, '\uDBFF', '\uDC00', CARRIAGE_RETURN_MARK, TAB_MARK, '\u00E9'];
    // A fixed linear congruential sequence: the same strings every run.
    let seed = 20261217;
    const next = () => (seed = (seed * 1103515245 + 12345) % 2 ** 31);
    for (let round = 0; round < 3000; round++) {
      const text = Array.from({ length: next() % 12 }, () => alphabet[next() % alphabet.length]).join('');
      expect(dropForbiddenCharacters(text)).toBe(expectedDrop(text));
      expect(finishWrittenText(text)).toBe(expectedFinish(text));
    }
  });
});
