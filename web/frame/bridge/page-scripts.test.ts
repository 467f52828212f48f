// @vitest-environment jsdom
// The two scripts the shell installs into every page, run against a fake
// message channel: the low-level bridge and the link-click handler.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeEach, describe, expect, it } from 'vitest';

// The scripts live with the shell, which builds them into the program.
const source = (name: string) => readFileSync(resolve(import.meta.dirname, '../../../src/platform_core/ipc', name), 'utf8');

interface Bridge {
  label: string;
  invoke(cmd: string, args?: unknown, options?: { body?: Uint8Array; headers?: Record<string, string> }): Promise<unknown>;
  transformCallback(fn: (payload: unknown) => void, once?: boolean): number;
  unregisterCallback(id: number): void;
  __settle(id: number, ok: boolean, value: unknown, isBytes?: boolean): void;
  __event(handler: number, event: unknown): void;
}

// A window with the shell's message channel, and the bridge installed in it.
function installBridge(label = 'window-w0000000000000002', reply?: (text: string) => Promise<unknown>) {
  const posted: string[] = [];
  const page = {
    webkit: {
      messageHandlers: {
        kiv: {
          postMessage(text: string) {
            if (text.includes('"explode"')) throw new Error('channel closed');
            posted.push(text);
            return reply?.(text);
          },
        },
      },
    },
  } as unknown as { __KIV_IPC__: Bridge };
  new Function('window', `${source('bootstrap.js')}(${JSON.stringify(label)});`)(page);
  return { bridge: page.__KIV_IPC__, page, posted: () => posted.map((p) => JSON.parse(p)) };
}

describe('bootstrap bridge', () => {
  it('posts each call as JSON text and settles it once, failures as the text itself', async () => {
    const { bridge, posted } = installBridge();
    expect(bridge.label).toBe('window-w0000000000000002');
    const ok = bridge.invoke('open_new_window', { x: 130, y: 80 });
    const failing = bridge.invoke('get_pending_file');
    expect(posted()).toEqual([
      { id: 1, cmd: 'open_new_window', args: { x: 130, y: 80 } },
      { id: 2, cmd: 'get_pending_file', args: {} },
    ]);
    bridge.__settle(2, false, 'Command x not found');
    bridge.__settle(1, true, null);
    bridge.__settle(1, false, 'late');
    bridge.__settle(99, true, 'nobody asked');
    await expect(ok).resolves.toBeNull();
    await expect(failing).rejects.toBe('Command x not found');
  });

  // Engines that have Base64 of byte arrays of their own, and those without.
  let nativeCalls = 0;
  const nativeBase64 = {
    toBase64(this: Uint8Array) {
      nativeCalls++;
      return Buffer.from(this.buffer, this.byteOffset, this.byteLength).toString('base64');
    },
    fromBase64: (text: string) => (nativeCalls++, new Uint8Array(Buffer.from(text, 'base64'))),
  };
  it.each([['without', false], ['with', true]])('sends a bytes body as base64 with its headers and answers bytes as a Uint8Array (engine %s its own Base64)', async (_case, native) => {
    const arrays = Uint8Array as unknown as Record<string, unknown> & { prototype: Record<string, unknown> };
    if (native) {
      arrays.prototype.toBase64 = nativeBase64.toBase64;
      arrays.fromBase64 = nativeBase64.fromBase64;
    }
    nativeCalls = 0;
    let installed;
    try {
      installed = installBridge();
    } finally {
      delete arrays.prototype.toBase64;
      delete arrays.fromBase64;
    }
    const { bridge, posted } = installed;
    // A view into a larger buffer: only its own bytes are sent.
    const body = new Uint8Array(70010).map((_, i) => (i * 13) & 0xff).subarray(7, 70007);
    void bridge.invoke('plugin:fs|write_text_file', {}, { body, headers: { path: '/a b#ä.kiv' } });
    const [message] = posted();
    expect(message.args).toBeUndefined();
    expect(message.headers).toEqual({ path: '/a b#ä.kiv' });
    expect(Uint8Array.from(atob(message.bytes), (c) => c.charCodeAt(0))).toEqual(body);

    const read = bridge.invoke('plugin:fs|read_text_file', { path: '/x' });
    bridge.__settle(2, true, btoa('\u00ff\u0000A'), true);
    await expect(read).resolves.toEqual(new Uint8Array([0xff, 0, 0x41]));
    expect(nativeCalls).toBe(native ? 2 : 0);
  });

  it('settles from the reply to the message, or leaves a long answer to __settle', async () => {
    const replies: Record<string, unknown> = {
      get_pending_file: '[true,"/a.kiv"]',
      open_new_window: '[false,"invalid args"]',
      'plugin:fs|read_text_file': '[true,"/wA=",true]',
      get_startup_args: null, // a long answer comes through __settle
      check_for_updates: 'not a record',
    };
    const { bridge } = installBridge('main', (text) => Promise.resolve(replies[JSON.parse(text).cmd]));
    await expect(bridge.invoke('get_pending_file')).resolves.toBe('/a.kiv');
    await expect(bridge.invoke('open_new_window')).rejects.toBe('invalid args');
    await expect(bridge.invoke('plugin:fs|read_text_file')).resolves.toEqual(new Uint8Array([0xff, 0]));
    const long = bridge.invoke('get_startup_args');
    await Promise.resolve();
    bridge.__settle(4, true, ['prog']);
    await expect(long).resolves.toEqual(['prog']);
    const ignored = bridge.invoke('check_for_updates');
    await Promise.resolve();
    bridge.__settle(5, true, null);
    await expect(ignored).resolves.toBeNull();
  });

  it('rejects when the channel refuses the message', async () => {
    const { bridge } = installBridge();
    await expect(bridge.invoke('explode')).rejects.toBe('channel closed');
  });

  it('delivers events to registered callbacks, once-callbacks only once', () => {
    const { bridge } = installBridge();
    const seen: unknown[] = [];
    const kept = bridge.transformCallback((e) => seen.push(['kept', e]));
    const once = bridge.transformCallback((e) => seen.push(['once', e]), true);
    bridge.__event(once, 1);
    bridge.__event(once, 2);
    bridge.__event(kept, 3);
    bridge.unregisterCallback(kept);
    bridge.__event(kept, 4);
    expect(seen).toEqual([
      ['once', 1],
      ['kept', 3],
    ]);
  });

  it('cannot be replaced by the page', () => {
    const { bridge, page } = installBridge();
    expect(() => {
      'use strict';
      (page as { __KIV_IPC__: unknown }).__KIV_IPC__ = null;
    }).toThrow();
    expect(page.__KIV_IPC__).toBe(bridge);
    expect(Object.isFrozen(bridge)).toBe(true);
  });
});

describe('link-click script', () => {
  const opened: unknown[] = [];
  let preventedByScript = false;
  beforeEach(() => {
    opened.length = 0;
    document.body.innerHTML = '';
    const w = window as unknown as { __KIV_IPC__?: unknown };
    if (!w.__KIV_IPC__) {
      w.__KIV_IPC__ = { invoke: (cmd: string, args: unknown) => (opened.push([cmd, args]), Promise.resolve(null)) };
      new Function(source('link_click.js'))();
      // After the script: notes what it did, then keeps the test page from navigating.
      window.addEventListener('click', (e) => {
        preventedByScript = e.defaultPrevented;
        e.preventDefault();
      });
    }
  });

  function link(href: string | null, target = '', inside = false): HTMLElement {
    const a = document.createElement('a');
    if (href !== null) a.setAttribute('href', href);
    if (target) a.target = target;
    document.body.append(a);
    if (!inside) return a;
    const span = document.createElement('span');
    a.append(span);
    return span;
  }

  // Answers whether the link script cancelled the click.
  const click = (el: Element, init: MouseEventInit = {}) => {
    el.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, composed: true, ...init }));
    return preventedByScript;
  };

  it.each([
    ['a _blank web link', () => link('https://x.example/a?b=c/d', '_blank'), {}, 'https://x.example/a?b=c/d'],
    ['a click inside a _blank link', () => link('http://x.example/', '_blank', true), {}, 'http://x.example/'],
    ['a plain link with Ctrl', () => link('https://x.example/'), { ctrlKey: true }, 'https://x.example/'],
    ['a plain link with Shift', () => link('mailto:a@x.example'), { shiftKey: true }, 'mailto:a@x.example'],
    ['a _blank telephone link', () => link('tel:+4912345', '_blank'), {}, 'tel:+4912345'],
  ])('hands %s to the opener', (_name, make, init, url) => {
    expect(click(make(), init)).toBe(true);
    expect(opened).toEqual([['plugin:opener|open_url', { url }]]);
  });

  it.each([
    ['a plain link', () => link('https://x.example/'), {}],
    ['Alt held', () => link('https://x.example/', '_blank'), { altKey: true }],
    ['Meta held', () => link('https://x.example/', '_blank'), { metaKey: true }],
    ['another button', () => link('https://x.example/', '_blank'), { button: 1 }],
    ['another scheme', () => link('ftp://x.example/f', '_blank'), {}],
    ['a link without an address', () => link(null, '_blank'), {}],
    ['no link at all', () => document.body.appendChild(document.createElement('p')), {}],
  ])('leaves %s alone', (_name, make, init) => {
    expect(click(make(), init)).toBe(false);
    expect(opened).toEqual([]);
  });

  it('leaves a click alone that the page already cancelled', () => {
    const a = link('https://x.example/', '_blank');
    a.addEventListener('click', (e) => e.preventDefault());
    click(a);
    expect(opened).toEqual([]);
  });

  it('finds links inside shadow trees', () => {
    const host = document.createElement('div');
    document.body.append(host);
    const root = host.attachShadow({ mode: 'open' });
    const a = document.createElement('a');
    a.href = 'https://x.example/shadow';
    a.target = '_blank';
    root.append(a);
    expect(click(a)).toBe(true);
    expect(opened).toEqual([['plugin:opener|open_url', { url: 'https://x.example/shadow' }]]);
  });
});
