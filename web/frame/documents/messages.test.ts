import { describe, expect, it } from 'vitest';
import { ERROR_EXCERPT_LIMIT } from '../../editor/diagram-editor/error-excerpt';
import { openFailed } from './messages';

describe('"Open Failed"', () => {
  it('quotes one line of a few hundred characters of an error that quotes a whole file', () => {
    const leading = 'Lorem ipsum dolor sit amet. '.repeat(750_000);
    const { message } = openFailed('/home/u/notes.txt', `unparsable content ${leading} detected\n\tline: 0`);
    const quoted = message.slice('Could not open "notes.txt":\n\n'.length);
    expect(message.startsWith('Could not open "notes.txt":\n\nunparsable content Lorem ipsum')).toBe(true);
    expect(Array.from(quoted)).toHaveLength(ERROR_EXCERPT_LIMIT + 1);
    expect(quoted).not.toMatch(/[\r\n]/);
  });
});
