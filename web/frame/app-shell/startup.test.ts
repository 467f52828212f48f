import { get } from 'svelte/store';
import { afterEach, describe, expect, it } from 'vitest';
import { FrameFixture } from '../test-support/frame-fixture';

let page: FrameFixture;
afterEach(() => page.dispose());

const OWN_WINDOW_EVENTS = [
  'menu:file-new',
  'menu:file-open',
  'menu:file-save',
  'menu:file-save-as',
  'menu:zoom-in',
  'menu:zoom-out',
  'menu:fit',
  'menu:toggle-panel',
  'menu:check-for-updates',
];

describe('start-up', () => {
  it('runs its steps in order: kinds, blank diagram, clean, pending file, fourteen events, close guard', async () => {
    page = new FrameFixture({ pendingFile: '/h/intake.kiv', files: { '/h/intake.kiv': '<definitions id="intake"/>' } });
    page.documents.setFilePath('/stale');
    page.documents.markDirty();
    await page.start();
    const order = page.shell.calls
      .map((c) => c.cmd)
      .filter((cmd) => !['plugin:window|set_title', 'set_window_file'].includes(cmd));
    expect(order).toEqual([
      'loadTypeRegistry',
      'get_pending_file',
      'plugin:fs|read_text_file',
      ...Array(14).fill('plugin:event|listen'),
      'plugin:event|listen',
    ]);
    expect(page.editor.imported[0]).toContain('name="Untitled Workflow"');
    expect(page.editor.imported[1]).toBe('<definitions id="intake"/>');
    expect(page.shell.subscriptions()).toEqual([
      ...OWN_WINDOW_EVENTS.map((event) => ({ event, target: 'main' })),
      { event: 'update:ready', target: null },
      { event: 'update:error', target: null },
      { event: 'file:open', target: 'main' },
      { event: 'file:open-request', target: 'main' },
      { event: 'update:relaunch-requested', target: 'main' },
      { event: 'kiv://close-requested', target: 'main' },
    ]);
    expect(page.commands('plugin:event|listen').at(-1)?.target).toEqual({ kind: 'Window', label: 'main' });
  });

  it('leaves a first window untitled, clean and with the plain title', async () => {
    page = new FrameFixture();
    page.editor.importAnswers.push({ migrated: true, ok: true });
    await page.start();
    expect(page.document()).toEqual({ filePath: null, isDirty: false });
    expect(page.titles).toEqual(['KIV Strovo 0.4.6']);
    expect(page.controller.guideInitiallyShown).toBe(true);
    expect(get(page.app).activePanel).toBeNull();
  });

  it.each([
    [false, false],
    [true, true],
  ])('opens a pending file (migrated %s) with its name in the title', async (migrated, dirty) => {
    page = new FrameFixture({ pendingFile: '/h/intake.kiv', files: { '/h/intake.kiv': '<d/>' } });
    page.editor.importAnswers.push({ migrated: false, ok: true }, { migrated, ok: true });
    await page.start();
    expect(page.document()).toEqual({ filePath: '/h/intake.kiv', isDirty: dirty });
    expect(page.titles.at(-1)).toBe('KIV Strovo 0.4.6 \u2014 intake.kiv');
    expect(page.recentPaths()).toEqual(['/h/intake.kiv']);
    expect(page.commands('set_window_file')).toEqual([{ path: '/h/intake.kiv' }]);
  });

  it.each([
    ['cannot be read', (p: FrameFixture) => p.unreadable.add('/h/gone.kiv'), 'failed to open file at path: /h/gone.kiv'],
    [
      'cannot be imported',
      (p: FrameFixture) => p.editor.importAnswers.push({ migrated: false, ok: true }, { migrated: false, ok: false, error: 'unparsable XML' }),
      'unparsable XML',
    ],
  ])('a pending file that %s is reported, and start-up still subscribes and guards the close', async (_c, breakIt, reason) => {
    page = new FrameFixture({ pendingFile: '/h/gone.kiv', files: { '/h/gone.kiv': 'not xml' } });
    breakIt(page);
    await page.start();
    expect(page.messages).toEqual([
      { title: 'Open Failed', message: `Could not open "gone.kiv":\n\n${reason}`, kind: 'error' },
    ]);
    expect(page.document()).toEqual({ filePath: null, isDirty: false });
    expect(page.recentPaths()).toEqual([]);
    expect(page.commands('set_window_file')).toEqual([]);
    expect(page.shell.subscriptions()).toHaveLength(15);
  });

  it('goes on when get_pending_file fails', async () => {
    page = new FrameFixture();
    page.shell.on('get_pending_file', () => {
      throw 'state lock poisoned';
    });
    await page.start();
    expect(page.shell.subscriptions()).toHaveLength(15);
    expect(page.messages).toEqual([]);
  });

  it('installs the close guard even when a subscription is refused', async () => {
    page = new FrameFixture();
    const listen = page.shell.invoke.bind(page.shell);
    page.shell.invoke = (cmd, args, options) =>
      cmd === 'plugin:event|listen' && args?.event === 'menu:fit' ? Promise.reject('not allowed') : listen(cmd, args, options);
    await page.start();
    expect(page.shell.subscriptions().map((s) => s.event)).toContain('kiv://close-requested');
    expect(page.shell.subscriptions()).toHaveLength(14);
    expect(page.errors.map((e) => e[0])).toEqual(['Subscribing to an event failed:']);
  });

  it('loses menu events sent before it has subscribed', async () => {
    page = new FrameFixture();
    expect(page.emit('menu:file-save')).toBe(0);
    await page.start();
    await page.settle();
    expect(page.saveAnswers).toEqual([]);
    expect(page.commands('plugin:dialog|save')).toEqual([]);
  });

  it('ignores a failing title call', async () => {
    page = new FrameFixture();
    page.shell.on('plugin:window|set_title', () => {
      throw 'no such window';
    });
    await page.start();
    page.documents.setFilePath('/h/a.kiv');
    await page.settle();
    expect(page.commands('plugin:window|set_title').map((a) => a.value)).toEqual([
      'KIV Strovo 0.4.6',
      'KIV Strovo 0.4.6 \u2014 a.kiv',
    ]);
  });

  it('ends every subscription when the page goes away', async () => {
    page = new FrameFixture();
    await page.start();
    page.controller.dispose();
    await page.settle();
    expect(page.shell.subscriptions()).toEqual([]);
    page.documents.setFilePath('/h/b.kiv');
    expect(page.commands('plugin:window|set_title')).toHaveLength(1);
  });
});
