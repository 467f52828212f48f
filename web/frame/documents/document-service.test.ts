import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeShell, type FakeShell } from '../bridge/test-support';
import { DiagramReadError, DiagramWriteError, documentService } from './document-service';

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

  it('fails the open when the picked file cannot be read', async () => {
    shell.on('plugin:dialog|open', () => '/h/a.kiv').on('plugin:fs|read_text_file', () => {
      throw 'no such file';
    });
    const failure = await documentService.pickDiagramToOpen().catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(DiagramReadError);
    expect(failure).toMatchObject({ path: '/h/a.kiv', reason: 'no such file' });
  });

  it('fails Save As with the chosen path when the write fails', async () => {
    shell.on('plugin:dialog|save', () => '/h/b').on('plugin:fs|write_text_file', () => {
      throw 'read-only file system';
    });
    const failure = await documentService.saveDiagramAsDialog('<x/>').catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(DiagramWriteError);
    expect(failure).toMatchObject({ path: '/h/b', reason: 'read-only file system' });
  });
});
