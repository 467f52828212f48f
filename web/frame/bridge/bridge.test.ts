import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  askDialog,
  errorText,
  getCurrentWindow,
  getPendingFile,
  listen,
  messageDialog,
  openDialog,
  openFileInNewWindow,
  openNewWindow,
  readTextFile,
  saveDialog,
  setShellTransport,
  setWindowFile,
  writeTextFile,
} from './index';
import { installFakeShell, type FakeShell } from './test-support';
import { patience } from '../../test-support/time-scale';

let shell: FakeShell & { restore(): void };

beforeEach(() => {
  shell = installFakeShell('window-w0000000000000003');
});
afterEach(() => shell.restore());

describe('commands', () => {
  it('send their arguments by name and resolve with the answer', async () => {
    shell.on('get_pending_file', () => '/home/u/a.kiv').on('open_file_in_new_window', () => null);
    await expect(getPendingFile()).resolves.toBe('/home/u/a.kiv');
    await openFileInNewWindow('/home/u/b.kiv', 130, 80);
    await setWindowFile(null).catch(() => undefined);
    expect(shell.calls.map((c) => [c.cmd, c.args])).toEqual([
      ['get_pending_file', {}],
      ['open_file_in_new_window', { path: '/home/u/b.kiv', x: 130, y: 80 }],
      ['set_window_file', { path: null }],
    ]);
  });

  it('reject with the shell error text itself', async () => {
    shell.on('open_new_window', () => {
      throw 'invalid args `y` for command `open_new_window`: command open_new_window missing required key y';
    });
    const failure = await openNewWindow(1, 2).catch((e: unknown) => e);
    expect(typeof failure).toBe('string');
    expect(errorText(failure)).toContain('missing required key y');
  });
});

describe('events', () => {
  it('subscribe for any window by default and for a window when asked', async () => {
    await listen('update:ready', () => undefined);
    await getCurrentWindow().listen('menu:file-save', () => undefined);
    expect(shell.callsOf('plugin:event|listen').map((c) => c.args.target)).toEqual([
      { kind: 'Any' },
      { kind: 'WebviewWindow', label: 'window-w0000000000000003' },
    ]);
  });

  it('deliver the event record and stop after unlisten', async () => {
    const seen: unknown[] = [];
    const unlisten = await listen<string>('update:ready', (e) => seen.push(e.payload));
    shell.emit('update:ready', '0.5.0');
    unlisten();
    unlisten();
    await Promise.resolve();
    expect(shell.emit('update:ready', '0.5.1')).toBe(0);
    expect(seen).toEqual(['0.5.0']);
    expect(shell.callsOf('plugin:event|unlisten').map((c) => c.args)).toEqual([{ event: 'update:ready', eventId: 1 }]);
  });

  it('a refused subscription rejects and leaves no callback behind', async () => {
    const unregistered: number[] = [];
    setShellTransport({
      label: 'main',
      invoke: () => Promise.reject('Command plugin:event|listen not allowed by ACL'),
      transformCallback: () => 41,
      unregisterCallback: (id) => unregistered.push(id),
    });
    await expect(listen('x', () => undefined)).rejects.toBe('Command plugin:event|listen not allowed by ACL');
    expect(unregistered).toEqual([41]);
  });
});

describe('close request', () => {
  const requestClose = async () => {
    shell.emit('kiv://close-requested', null, shell.label);
    await new Promise((r) => setTimeout(r, 0));
  };

  it('subscribes for its own window and destroys it once the handler is done', async () => {
    shell.on('plugin:window|destroy', () => null);
    let finished = false;
    await getCurrentWindow().onCloseRequested(async () => {
      await new Promise((r) => setTimeout(r, 5));
      finished = true;
    });
    expect(shell.subscriptions()).toEqual([{ event: 'kiv://close-requested', target: shell.label }]);
    shell.emit('kiv://close-requested', null, shell.label);
    await vi.waitFor(() => expect(shell.callsOf('plugin:window|destroy')).toHaveLength(1), { timeout: patience(60_000) });
    expect(finished).toBe(true);
    expect(shell.callsOf('plugin:window|destroy').map((c) => c.args)).toEqual([{ label: shell.label }]);
  });

  it.each([
    ['preventDefault', (e: { preventDefault(): void }) => e.preventDefault()],
    [
      'a throwing handler',
      () => {
        throw new Error('guard failed');
      },
    ],
  ])('keeps the window after %s', async (_name, handler) => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await getCurrentWindow().onCloseRequested(handler);
    await requestClose();
    expect(shell.callsOf('plugin:window|destroy')).toEqual([]);
  });

  it('reports a window that the shell fails to destroy', async () => {
    shell.on('plugin:window|destroy', () => {
      throw 'no window with that label';
    });
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await getCurrentWindow().onCloseRequested(() => undefined);
    shell.emit('kiv://close-requested', null, shell.label);
    await vi.waitFor(() => expect(logged).toHaveBeenCalledWith('closing the window failed:', 'no window with that label'), {
      timeout: patience(60_000),
    });
  });
});

describe('window', () => {
  it('names its own label in every call', async () => {
    shell.on('plugin:window|set_title', () => null).on('plugin:window|outer_position', () => ({ x: 100, y: 50 }));
    const win = getCurrentWindow();
    await win.setTitle('a.kiv - KIV Strovo');
    await expect(win.outerPosition()).resolves.toEqual({ x: 100, y: 50 });
    expect(shell.calls.map((c) => c.args)).toEqual([
      { label: shell.label, value: 'a.kiv - KIV Strovo' },
      { label: shell.label },
    ]);
  });
});

describe('dialogs', () => {
  it('open asks for one file and counts any non-text answer as cancelled', async () => {
    const answers: unknown[] = ['/tmp/x.kiv', null, ['/tmp/y.kiv'], 7];
    shell.on('plugin:dialog|open', () => answers.shift());
    const filters = [{ name: 'KIV Strovo', extensions: ['kiv'] }];
    const results = [];
    for (let i = 0; i < 4; i += 1) results.push(await openDialog({ title: 'Open Diagram', filters }));
    expect(results).toEqual(['/tmp/x.kiv', null, null, null]);
    expect(shell.calls[0].args).toEqual({
      options: { title: 'Open Diagram', filters, multiple: false, directory: false },
    });
  });

  it('save passes its options and answers the path unchanged', async () => {
    shell.on('plugin:dialog|save', () => '/tmp/diagram');
    await expect(saveDialog({ title: 'Save Diagram As', defaultPath: 'diagram.kiv' })).resolves.toBe('/tmp/diagram');
    expect(shell.calls[0].args).toEqual({ options: { title: 'Save Diagram As', defaultPath: 'diagram.kiv' } });
  });

  it('ask maps the button labels and is true only for the first button', async () => {
    const answers: unknown[] = [true, false, null, 'yes'];
    shell.on('plugin:dialog|ask', () => answers.shift());
    const options = { title: 'Unsaved Changes', okLabel: 'Save', cancelLabel: "Don't Save" };
    const results = [];
    for (let i = 0; i < 4; i += 1) results.push(await askDialog('a.kiv has unsaved changes.', options));
    expect(results).toEqual([true, false, false, false]);
    expect(shell.calls[0].args).toEqual({
      message: 'a.kiv has unsaved changes.',
      title: 'Unsaved Changes',
      kind: undefined,
      yesButtonLabel: 'Save',
      noButtonLabel: "Don't Save",
    });
  });

  it('message sends text, title and kind', async () => {
    shell.on('plugin:dialog|message', () => null);
    await messageDialog('50% done', { title: 'Update Error', kind: 'error' });
    expect(shell.calls[0].args).toEqual({ message: '50% done', title: 'Update Error', kind: 'error' });
  });
});

describe('files', () => {
  it.each([
    ['plain UTF-8', [0x61, 0xc3, 0xa4], 'aä'],
    ['a leading byte-order mark', [0xef, 0xbb, 0xbf, 0x3c, 0x78], '<x'],
    ['malformed bytes', [0x61, 0xff, 0x62, 0xc3], 'a\ufffdb\ufffd'],
    ['an empty file', [], ''],
  ])('read decodes %s', async (_name, bytes, text) => {
    shell.on('plugin:fs|read_text_file', () => new Uint8Array(bytes));
    await expect(readTextFile('/home/u/a.kiv')).resolves.toBe(text);
  });

  it('write sends the UTF-8 bytes as the body and the path unchanged beside it', async () => {
    shell.on('plugin:fs|write_text_file', () => null);
    await writeTextFile('/home/u/a b#ä.kiv', '<x>ä€</x>');
    const [call] = shell.calls;
    expect(call.args).toEqual({});
    expect(call.options?.headers).toEqual({ path: '/home/u/a b#ä.kiv' });
    expect(Array.from(call.options?.body ?? [])).toEqual(Array.from(new TextEncoder().encode('<x>ä€</x>')));
  });

  it('a refused path rejects with the shell text', async () => {
    shell.on('plugin:fs|read_text_file', () => {
      throw 'forbidden path: /etc/passwd';
    });
    await expect(readTextFile('/etc/passwd')).rejects.toBe('forbidden path: /etc/passwd');
  });
});
