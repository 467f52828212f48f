import { afterEach, describe, expect, it } from 'vitest';
import { FrameFixture } from '../test-support/frame-fixture';

let page: FrameFixture;
afterEach(() => page.dispose());

const files = { '/h/a.kiv': '<a/>', '/h/b.kiv': '<b/>' };

describe('loadFile', () => {
  it('runs once per page: a second load and a later "file:open" read nothing', async () => {
    page = new FrameFixture({ pendingFile: '/h/a.kiv', files });
    await page.start();
    await page.controller.flows.loadFile('/h/b.kiv');
    page.emit('file:open', '/h/b.kiv');
    await page.settle();
    expect(page.commands('plugin:fs|read_text_file')).toEqual([{ path: '/h/a.kiv' }]);
    expect(page.document().filePath).toBe('/h/a.kiv');
  });

  it('keeps its mark after a failed read', async () => {
    page = new FrameFixture({ files });
    await page.start();
    await expect(page.controller.flows.loadFile('/h/missing.kiv')).resolves.toEqual({
      ok: false,
      failure: { kind: 'read', path: '/h/missing.kiv', reason: 'failed to open file at path: /h/missing.kiv' },
    });
    page.emit('file:open', '/h/a.kiv');
    await page.settle();
    expect(page.commands('plugin:fs|read_text_file')).toHaveLength(1);
  });

  it('restores a used window when the file cannot be imported', async () => {
    page = new FrameFixture({ files });
    await page.start();
    page.documents.setFilePath('/h/mine.kiv');
    page.documents.markDirty();
    page.editor.exported = '<mine/>';
    page.editor.importAnswers.push({ migrated: false, ok: false, error: 'bad' });
    page.emit('file:open', '/h/a.kiv');
    await page.settle();
    expect(page.editor.imported.at(-1)).toBe('<mine/>');
    expect(page.document()).toEqual({ filePath: '/h/mine.kiv', isDirty: true });
    expect(page.messages.map((m) => m.message)).toEqual(['Could not open "a.kiv":\n\nbad']);
  });
});

describe('a handed file that cannot be shown', () => {
  it.each([
    ['cannot be read', '/h/missing.kiv', () => undefined, 'failed to open file at path: /h/missing.kiv'],
    [
      'is refused by the editor',
      '/h/a.kiv',
      () => page.editor.importAnswers.push({ migrated: false, ok: false, error: 'unparsable XML' }),
      'unparsable XML',
    ],
    [
      'makes the import reject',
      '/h/a.kiv',
      () =>
        page.editor.importAnswers.push(() => {
          throw new Error('renderer gone');
        }),
      'renderer gone',
    ],
    ['finds no editor', '/h/a.kiv', () => void (page.editorReady = false), 'The editor is not ready.'],
  ])('%s: "Open Failed" with the reason, and the window keeps its diagram', async (_case, path, prepare, reason) => {
    page = new FrameFixture({ files });
    await page.start();
    const shown = page.editor.shown;
    prepare();
    page.emit('file:open', path);
    await page.settle();
    const name = path.slice(path.lastIndexOf('/') + 1);
    expect(page.messages).toEqual([{ title: 'Open Failed', message: `Could not open "${name}":\n\n${reason}`, kind: 'error' }]);
    expect(page.editor.shown).toBe(shown);
    expect(page.document()).toEqual({ filePath: null, isDirty: false });
    expect(page.recentPaths()).toEqual([]);
    expect(page.commands('set_window_file')).toEqual([]);
  });
});

describe('"file:open-request"', () => {
  it('loads into a pristine window', async () => {
    page = new FrameFixture({ files });
    await page.start();
    page.emit('file:open-request', '/h/a.kiv');
    await page.settle();
    expect(page.document().filePath).toBe('/h/a.kiv');
    expect(page.commands('open_file_in_new_window')).toEqual([]);
  });

  it('opens a new window at the cascade from a used one', async () => {
    page = new FrameFixture({ files });
    await page.start();
    page.documents.markDirty();
    page.emit('file:open-request', '/h/a.kiv');
    await page.settle();
    expect(page.commands('open_file_in_new_window')).toEqual([{ path: '/h/a.kiv', x: 130, y: 80 }]);
    expect(page.commands('plugin:fs|read_text_file')).toEqual([]);
  });

  it('is only received when addressed to this window', async () => {
    page = new FrameFixture({ label: 'window-w0000000000000001', files });
    await page.start();
    expect(page.emit('file:open-request', '/h/a.kiv', 'main')).toBe(0);
  });
});
