import { describe, expect, it } from 'vitest';
import { ERROR_EXCERPT_LIMIT } from '../../editor/diagram-editor/error-excerpt';
import type { FileFailure } from './file-outcome';
import { failureMessage, openFailed, type DialogText } from './messages';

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

describe('what a failed step tells', () => {
  const saveFailedText = (name: string, reason: string) => ({ title: 'Save Failed', message: `Could not save "${name}":\n\n${reason}` });
  const openFailedText = (name: string, reason: string) => ({ title: 'Open Failed', message: `Could not open "${name}":\n\n${reason}` });

  it.each<[FileFailure, DialogText | null]>([
    [{ kind: 'dialog', reason: 'no display' }, null],
    [{ kind: 'window', reason: 'window limit' }, null],
    [{ kind: 'read', path: '/h/a.kiv', reason: 'Permission denied' }, openFailedText('a.kiv', 'Permission denied')],
    [{ kind: 'import', path: '/h/a.kiv', reason: 'unparsable XML' }, openFailedText('a.kiv', 'unparsable XML')],
    [{ kind: 'no-editor', path: '/h/a.kiv' }, saveFailedText('a.kiv', 'The editor is not ready.')],
    [{ kind: 'no-text', path: null }, saveFailedText('Untitled', 'The editor gave no text to save.')],
    [{ kind: 'export', path: null, reason: 'no namespace uri' }, saveFailedText('Untitled', 'no namespace uri')],
    [{ kind: 'write', path: '/h/b.kiv', reason: 'read-only file system' }, saveFailedText('b.kiv', 'read-only file system')],
  ])('%j is told as %j', (failure, told) => {
    expect(failureMessage(failure)).toEqual(told);
  });
});
