// One window's frame over a fake shell and a fake editor: the shell's files,
// dialog answers and window are scripted, and every call is recorded.
import { get } from 'svelte/store';
import { bridgeShell } from '../app-shell/frame-shell';
import { createFrameController, type FrameController } from '../app-shell/frame-controller';
import { CLOSE_REQUESTED_EVENT } from '../bridge';
import { installFakeShell, type FakeShell } from '../bridge/test-support';
import { createPendingEdits } from '../../panels/pending-edits';
import { createAppStore, createDocumentStore, createWindowTitle } from '../stores';
import type { UpdatePrompts } from '../updates';
import { FakeEditor } from './fake-editor';
import { MemoryStorage } from './memory-storage';

export interface FixtureOptions {
  label?: string;
  storage?: MemoryStorage;
  /** The shell's answer to get_pending_file. */
  pendingFile?: string | null;
  files?: Record<string, string>;
}

export interface ShownMessage {
  title: unknown;
  message: unknown;
  kind: unknown;
}

const utf8 = new TextEncoder();
const text = new TextDecoder();

export class FrameFixture {
  readonly shell: FakeShell & { restore(): void };
  readonly editor = new FakeEditor();
  readonly documents = createDocumentStore();
  readonly windowTitle = createWindowTitle(this.documents);
  readonly storage: MemoryStorage;
  readonly app: ReturnType<typeof createAppStore>;
  readonly pendingEdits = createPendingEdits();
  readonly updates = { ready: [] as string[], failed: [] as string[], checks: 0 };
  readonly errors: unknown[][] = [];
  readonly controller: FrameController;

  /** Files on the fake disk, as bytes. */
  readonly disk = new Map<string, Uint8Array>();
  readonly unreadable = new Set<string>();
  readonly unwritable = new Set<string>();
  /** Answers of the dialogs in order; an empty queue fails the dialog call. */
  readonly openAnswers: unknown[] = [];
  readonly saveAnswers: unknown[] = [];
  readonly askAnswers: unknown[] = [];
  readonly messages: ShownMessage[] = [];
  readonly titles: string[] = [];
  position: { x: number; y: number } | string = { x: 100, y: 50 };
  pendingFile: string | null;
  editorReady = true;
  registryLoads = 0;

  constructor(options: FixtureOptions = {}) {
    this.shell = installFakeShell(options.label ?? 'main');
    this.storage = options.storage ?? new MemoryStorage();
    this.pendingFile = options.pendingFile ?? null;
    let clock = 1000;
    this.app = createAppStore({ storage: this.storage, now: () => clock++ });
    for (const [path, content] of Object.entries(options.files ?? {})) this.disk.set(path, utf8.encode(content));
    this.#answerCommands();
    const updates: UpdatePrompts = {
      updateReady: (v) => this.updates.ready.push(v),
      updateFailed: (m) => this.updates.failed.push(m),
      checkForUpdates: () => this.updates.checks++,
    };
    this.controller = createFrameController({
      shell: bridgeShell,
      editor: () => (this.editorReady ? this.editor : null),
      documents: this.documents,
      windowTitle: this.windowTitle,
      app: this.app,
      storage: () => this.storage,
      loadTypeRegistry: async () => {
        this.shell.calls.push({ cmd: 'loadTypeRegistry', args: {} });
        this.registryLoads++;
      },
      pendingEdits: this.pendingEdits,
      updates,
      version: '0.4.6',
      logError: (...args) => this.errors.push(args),
    });
  }

  #answerCommands(): void {
    const shell = this.shell;
    const take = (queue: unknown[], what: string) => {
      if (queue.length === 0) throw new Error(`unexpected ${what} dialog`);
      return queue.shift();
    };
    shell
      .on('plugin:window|set_title', (args) => void this.titles.push(String(args.value)))
      .on('plugin:window|outer_position', () => {
        if (typeof this.position === 'string') throw this.position;
        return this.position;
      })
      .on('plugin:window|destroy', () => null)
      .on('get_pending_file', () => this.pendingFile)
      .on('set_window_file', () => null)
      .on('open_new_window', () => null)
      .on('open_file_in_new_window', () => null)
      .on('answer_relaunch', () => null)
      .on('plugin:dialog|open', () => take(this.openAnswers, 'open'))
      .on('plugin:dialog|save', () => take(this.saveAnswers, 'save'))
      .on('plugin:dialog|ask', () => take(this.askAnswers, 'ask'))
      .on('plugin:dialog|message', (args) => {
        this.messages.push({ title: args.title, message: args.message, kind: args.kind });
        return null;
      })
      .on('plugin:fs|read_text_file', (args) => {
        const path = String(args.path);
        const bytes = this.disk.get(path);
        if (!bytes || this.unreadable.has(path)) throw `failed to open file at path: ${path}`;
        return bytes;
      })
      .on('plugin:fs|write_text_file', (_args, options) => {
        const path = String(options?.headers?.path);
        if (this.unwritable.has(path)) throw `failed to write file at path: ${path}`;
        this.disk.set(path, options?.body ?? new Uint8Array());
        return null;
      });
  }

  /** Runs start-up to its end. */
  async start(): Promise<void> {
    await this.controller.start();
  }

  /** Lets every queued answer and timer of the fake shell run. */
  async settle(): Promise<void> {
    for (let i = 0; i < 5; i++) await new Promise((resolve) => setTimeout(resolve, 0));
  }

  /** The document as it stands: path and dirty flag. */
  document(): { filePath: string | null; isDirty: boolean } {
    const { filePath, isDirty } = get(this.documents);
    return { filePath, isDirty };
  }

  recentPaths(): string[] {
    return get(this.app).recentFiles.map((file) => file.path);
  }

  fileText(path: string): string | undefined {
    const bytes = this.disk.get(path);
    return bytes && text.decode(bytes);
  }

  commands(name: string): Record<string, unknown>[] {
    return this.shell.callsOf(name).map((call) => call.args);
  }

  /** An event from the shell, to this window or (with "all") to every window. */
  emit(event: string, payload: unknown = '', to: string | 'all' = this.shell.label): number {
    return this.shell.emit(event, payload, to === 'all' ? undefined : to);
  }

  /** A close request from the window manager; settles once the page is done with it. */
  async requestClose(): Promise<void> {
    this.emit(CLOSE_REQUESTED_EVENT, null);
    await this.settle();
  }

  /** A started page whose document has been edited once. */
  async edited(): Promise<this> {
    await this.start();
    this.documents.markDirty();
    return this;
  }

  dispose(): void {
    this.controller.dispose();
    this.shell.restore();
  }
}
