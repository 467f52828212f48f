import { get } from 'svelte/store';
import { afterEach, describe, expect, it } from 'vitest';
import { FrameFixture } from '../test-support/frame-fixture';

let page: FrameFixture;
afterEach(() => page.dispose());

const key = (k: string, mods: { shift?: boolean } = {}) => ({
  key: k,
  ctrlKey: true,
  metaKey: false,
  shiftKey: mods.shift ?? false,
  defaultPrevented: false,
  preventDefault() {
    this.defaultPrevented = true;
  },
});

describe('menu events', () => {
  it.each([
    ['menu:zoom-in', 'zoomIn'],
    ['menu:zoom-out', 'zoomOut'],
    ['menu:fit', 'fitViewport'],
  ])('%s runs the editor operation %s', async (event, operation) => {
    page = new FrameFixture();
    await page.start();
    page.emit(event);
    expect(page.editor.calls.at(-1)).toBe(operation);
  });

  it('run the file flows and the panel toggle of this window', async () => {
    page = new FrameFixture();
    await page.start();
    page.openAnswers.push(null);
    page.saveAnswers.push(null, null);
    page.documents.markDirty();
    for (const event of ['menu:file-new', 'menu:file-open', 'menu:file-save', 'menu:file-save-as', 'menu:toggle-panel']) {
      page.emit(event);
    }
    await page.settle();
    expect(page.commands('open_new_window')).toHaveLength(1);
    expect(page.commands('plugin:dialog|open')).toHaveLength(1);
    expect(page.commands('plugin:dialog|save')).toHaveLength(2);
    expect(get(page.app).activePanel).toBe('properties');
    page.emit('menu:toggle-panel');
    expect(get(page.app).activePanel).toBeNull();
  });

  it('hand the update events of any window and the update check to the update prompts', async () => {
    page = new FrameFixture({ label: 'window-w0000000000000002' });
    await page.start();
    page.emit('update:ready', '1.2.0', 'main');
    page.emit('update:error', 'net down', 'all');
    page.emit('menu:check-for-updates');
    expect(page.updates).toEqual({ ready: ['1.2.0'], failed: ['net down'], checks: 1 });
  });

  it('addressed to another window are not received', async () => {
    page = new FrameFixture({ label: 'window-w0000000000000002' });
    await page.start();
    expect(page.emit('menu:file-save', '', 'main')).toBe(0);
  });
});

describe('shortcut keys', () => {
  it('run editor operations and panel toggles at once, also before start-up', async () => {
    page = new FrameFixture();
    const handle = page.controller.handleShortcutKey;
    handle(key('z'));
    handle(key('Z'));
    handle(key('\\'));
    handle(key('L', { shift: true }));
    expect(page.editor.calls).toEqual(['undo', 'redo']);
    expect(get(page.app).activePanel).toBe('library');
  });

  it('do nothing without an editor', async () => {
    page = new FrameFixture();
    page.editorReady = false;
    expect(() => page.controller.handleShortcutKey(key('z'))).not.toThrow();
  });

  it('start file flows only after start-up has taken the pending file', async () => {
    page = new FrameFixture({ pendingFile: '/h/a.kiv', files: { '/h/a.kiv': '<a/>' } });
    page.openAnswers.push('/h/b.kiv');
    page.disk.set('/h/b.kiv', new TextEncoder().encode('<b/>'));
    page.controller.handleShortcutKey(key('o'));
    await page.settle();
    expect(page.commands('plugin:dialog|open')).toEqual([]);
    await page.start();
    await page.settle();
    // The pending file went into this window; the picked one into a new one.
    expect(page.document().filePath).toBe('/h/a.kiv');
    expect(page.commands('open_file_in_new_window')).toEqual([{ path: '/h/b.kiv', x: 130, y: 80 }]);
  });
});
