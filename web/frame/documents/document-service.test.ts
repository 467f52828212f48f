import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeShell, type FakeShell } from '../bridge/test-support';
import { documentService } from './document-service';

let shell: FakeShell & { restore(): void };
beforeEach(() => (shell = installFakeShell()));
afterEach(() => shell.restore());

describe('DocumentService', () => {
  it.each([
    ['a path', '/h/a.kiv', '/h/a.kiv'],
    ['null', null, null],
    ['an empty text', '', null],
    ['a number', 7, null],
  ])('takes %s from get_pending_file as %j', async (_case, answer, expected) => {
    shell.on('get_pending_file', () => answer);
    await expect(documentService.fetchPendingFile()).resolves.toBe(expected);
  });

  it('reports the window file without waiting and swallows its failure', async () => {
    shell.on('set_window_file', () => {
      throw 'lock poisoned';
    });
    expect(documentService.reportWindowFile('/h/a.kiv')).toBeUndefined();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(shell.callsOf('set_window_file')).toHaveLength(1);
  });

  const refuse = (reason: string) => () => {
    throw reason;
  };

  it.each([
    [
      'Open, the picked file unreadable',
      (f: FakeShell) => f.on('plugin:dialog|open', () => '/h/a.kiv').on('plugin:fs|read_text_file', refuse('no such file')),
      () => documentService.pickDiagramToOpen(),
      { ok: false, failure: { kind: 'read', path: '/h/a.kiv', reason: 'no such file' } },
    ],
    [
      'Open, the dialog refused',
      (f: FakeShell) => f.on('plugin:dialog|open', refuse('no display')),
      () => documentService.pickDiagramToOpen(),
      { ok: false, failure: { kind: 'dialog', reason: 'no display' } },
    ],
    [
      'Open, cancelled',
      (f: FakeShell) => f.on('plugin:dialog|open', () => null),
      () => documentService.pickDiagramToOpen(),
      { ok: true, value: null },
    ],
    [
      'Open, read',
      (f: FakeShell) => f.on('plugin:dialog|open', () => '/h/a.kiv').on('plugin:fs|read_text_file', () => [0x3c, 0x61, 0x2f, 0x3e]),
      () => documentService.pickDiagramToOpen(),
      { ok: true, value: { path: '/h/a.kiv', xml: '<a/>' } },
    ],
    [
      'a read of a handed file',
      (f: FakeShell) => f.on('plugin:fs|read_text_file', refuse('not a regular file')),
      () => documentService.readDiagramFile('/dev/zero'),
      { ok: false, failure: { kind: 'read', path: '/dev/zero', reason: 'not a regular file' } },
    ],
    [
      'Save As, the write refused',
      (f: FakeShell) => f.on('plugin:dialog|save', () => '/h/b').on('plugin:fs|write_text_file', refuse('read-only file system')),
      () => documentService.saveDiagramAsDialog('<x/>'),
      { ok: false, failure: { kind: 'write', path: '/h/b', reason: 'read-only file system' } },
    ],
    [
      'Save As, the dialog refused',
      (f: FakeShell) => f.on('plugin:dialog|save', refuse('no display')),
      () => documentService.saveDiagramAsDialog('<x/>'),
      { ok: false, failure: { kind: 'dialog', reason: 'no display' } },
    ],
    [
      'Save As, written',
      (f: FakeShell) => f.on('plugin:dialog|save', () => '/h/b').on('plugin:fs|write_text_file', () => null),
      () => documentService.saveDiagramAsDialog('<x/>'),
      { ok: true, value: '/h/b' },
    ],
    [
      'a write',
      (f: FakeShell) => f.on('plugin:fs|write_text_file', refuse('Permission denied')),
      () => documentService.writeDiagramFile('/h/c', '<x/>'),
      { ok: false, failure: { kind: 'write', path: '/h/c', reason: 'Permission denied' } },
    ],
    [
      'a further window',
      (f: FakeShell) => f.on('open_file_in_new_window', refuse('window limit')),
      () => documentService.openFileInNewWindow('/h/c', 30, 30),
      { ok: false, failure: { kind: 'window', reason: 'window limit' } },
    ],
  ])('answers %s as an outcome, never a rejection', async (_case, script, call, expected) => {
    script(shell);
    await expect(call()).resolves.toEqual(expected);
  });
});
