// The window's real page over a fake shell, for the real engine: files,
// dialogs and window calls are answered in the page and recorded on
// `window.__frame`, which the runner reads.
//   ?fresh          starts without stored state (the guide shows)
//   ?pending=NAME   opens that reference diagram as the window's pending file
import { mount } from 'svelte';
import { get } from 'svelte/store';
import { AssertionFailed, equal } from '../../editor/browser-tests/harness';
import { referenceDiagrams } from '../../editor/browser-tests/fixtures';
import { selectionStore } from '../../editor/selection';
import { setShellTransport } from '../bridge';
import { FakeShell } from '../bridge/test-support';
import AppShell from '../app-shell/AppShell.svelte';
import '../app-shell/global.css';

const fixtures = new Map(referenceDiagrams);
const fixture = (name: string) => fixtures.get(name);

const query = new URLSearchParams(location.search);
if (query.has('fresh')) localStorage.clear();
else localStorage.setItem('kiv-guide-seen', '1');

const encoder = new TextEncoder();
const decoder = new TextDecoder();
const files = new Map<string, Uint8Array>();
const pendingName = query.get('pending');
const pendingPath = pendingName ? `/home/user/flows/${pendingName}` : null;
const pendingText = pendingName ? fixture(pendingName) : undefined;
if (pendingName && pendingText === undefined) throw new Error(`no reference diagram ${pendingName}`);
if (pendingPath && pendingText !== undefined) files.set(pendingPath, encoder.encode(pendingText));

const record = {
  titles: [] as string[],
  writes: [] as { path: string; at: number }[],
  keyDownAt: 0,
  startedAt: performance.now(),
  readyAt: 0,
  fixtureText: pendingText ?? null,
};

const shell = new FakeShell('main')
  .on('plugin:window|set_title', (args) => void record.titles.push(String(args.value)))
  .on('plugin:window|outer_position', () => ({ x: 100, y: 50 }))
  .on('get_pending_file', () => pendingPath)
  .on('set_window_file', () => null)
  .on('plugin:fs|read_text_file', (args) => {
    const bytes = files.get(String(args.path));
    if (!bytes) throw `failed to open file at path: ${args.path}`;
    return bytes;
  })
  .on('plugin:fs|write_text_file', (_args, options) => {
    const path = String(options?.headers?.path);
    files.set(path, options?.body ?? new Uint8Array());
    record.writes.push({ path, at: performance.now() });
    return null;
  });
setShellTransport(shell);

window.addEventListener('keydown', () => (record.keyDownAt = performance.now()), { capture: true });

const modeler = () => get(selectionStore).modeler as { get(name: string): any } | null;

declare global {
  interface Window {
    __frame?: unknown;
  }
}

window.__frame = {
  record,
  /**
   * Compares with the engine suites' strict equality, here before WebDriver
   * turns the value into JSON: the first difference, or null when equal.
   */
  difference: async (actual: unknown, expected: unknown, what: string) => {
    try {
      equal(await actual, expected, what);
      return null;
    } catch (error) {
      if (error instanceof AssertionFailed) return error.message;
      throw error;
    }
  },
  fileText: (path: string) => {
    const bytes = files.get(path);
    return bytes ? decoder.decode(bytes) : null;
  },
  pendingPath,
  /** How many steps there are to undo (nested commands share their step's id). */
  undoDepth: () => {
    const stack = modeler()?.get('commandStack');
    if (!stack) return undefined;
    const done = stack._stack.slice(0, stack._stackIdx + 1) as { id: number }[];
    return new Set(done.map((action) => action.id)).size;
  },
  /** The viewport centre of the first shape of a type, to click it. */
  shapeCenter: (type: string) => {
    const registry = modeler()?.get('elementRegistry');
    const shape = registry?.filter((element: { type: string }) => element.type === type)[0];
    const box = shape && registry.getGraphics(shape).getBoundingClientRect();
    return box ? { x: box.x + box.width / 2, y: box.y + box.height / 2 } : null;
  },
  /** A toolkit service of the window's modeler, for the cases to drive and inspect. */
  service: (name: string) => modeler()?.get(name),
  elementIds: () =>
    modeler()
      ?.get('elementRegistry')
      .getAll()
      .map((element: { id: string }) => element.id),
};

mount(AppShell, { target: document.getElementById('app')! });
const shellElement = () => document.querySelector('.app-shell');
const waitReady = () => {
  if (shellElement()?.getAttribute('aria-busy') === 'false') record.readyAt = performance.now();
  else requestAnimationFrame(waitReady);
};
waitReady();
