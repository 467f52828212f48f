// A shell for unit tests: answers commands from handlers the test sets,
// keeps subscriptions as the real shell does and delivers emitted events by
// the same rules (an event for one window reaches that window's listeners
// and those for any window).
import { setShellTransport, type InvokeArgs, type InvokeOptions, type ShellTransport } from '../transport';

export interface FakeShellCall {
  cmd: string;
  args: InvokeArgs;
  options?: InvokeOptions;
}

// Answers one command; throw a string to fail the call with that text.
export type FakeCommandHandler = (args: InvokeArgs, options?: InvokeOptions) => unknown;

interface Subscription {
  event: string;
  eventId: number;
  targetLabel: string | null;
  handlerId: number;
}

export class FakeShell implements ShellTransport {
  readonly calls: FakeShellCall[] = [];
  readonly #handlers = new Map<string, FakeCommandHandler>();
  readonly #callbacks = new Map<number, (payload: unknown) => void>();
  #subscriptions: Subscription[] = [];
  #nextCallback = 1;
  #nextEventId = 1;

  constructor(readonly label = 'main') {}

  on(cmd: string, handler: FakeCommandHandler): this {
    this.#handlers.set(cmd, handler);
    return this;
  }

  callsOf(cmd: string): FakeShellCall[] {
    return this.calls.filter((c) => c.cmd === cmd);
  }

  // The names of the events this page listens to, with their target labels.
  subscriptions(): { event: string; target: string | null }[] {
    return this.#subscriptions.map((s) => ({ event: s.event, target: s.targetLabel }));
  }

  // Sends an event addressed to `toLabel`, or to every window when absent.
  // Answers how many listeners it reached.
  emit(event: string, payload: unknown, toLabel?: string): number {
    let reached = 0;
    for (const s of [...this.#subscriptions]) {
      if (s.event !== event) continue;
      if (toLabel !== undefined && s.targetLabel !== null && s.targetLabel !== toLabel) continue;
      const callback = this.#callbacks.get(s.handlerId);
      if (!callback) continue;
      callback({ event, id: s.eventId, payload });
      reached += 1;
    }
    return reached;
  }

  invoke(cmd: string, args: InvokeArgs = {}, options?: InvokeOptions): Promise<unknown> {
    this.calls.push({ cmd, args, options });
    return new Promise((resolve, reject) => {
      queueMicrotask(() => {
        try {
          resolve(this.#answer(cmd, args, options));
        } catch (error) {
          reject(error);
        }
      });
    });
  }

  transformCallback(callback: (payload: unknown) => void): number {
    const id = this.#nextCallback++;
    this.#callbacks.set(id, callback);
    return id;
  }

  unregisterCallback(id: number): void {
    this.#callbacks.delete(id);
  }

  #answer(cmd: string, args: InvokeArgs, options?: InvokeOptions): unknown {
    if (cmd === 'plugin:event|listen') {
      const target = args.target as { kind: string; label?: string };
      const eventId = this.#nextEventId++;
      this.#subscriptions.push({
        event: String(args.event),
        eventId,
        targetLabel: target.kind === 'Any' ? null : (target.label ?? null),
        handlerId: Number(args.handler),
      });
      return eventId;
    }
    if (cmd === 'plugin:event|unlisten') {
      this.#subscriptions = this.#subscriptions.filter((s) => s.eventId !== args.eventId);
      return null;
    }
    const handler = this.#handlers.get(cmd);
    if (!handler) throw `Command ${cmd} not found`;
    return handler(args, options) ?? null;
  }
}

// A fake shell put in place of the injected bridge; call `restore` after the test.
export function installFakeShell(label = 'main'): FakeShell & { restore(): void } {
  const shell = new FakeShell(label) as FakeShell & { restore(): void };
  shell.restore = () => setShellTransport(null);
  setShellTransport(shell);
  return shell;
}
