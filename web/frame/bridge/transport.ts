// The low-level channel to the shell. The shell injects it into every page as
// `window.__KIV_IPC__` before any page script runs; tests put a fake in its
// place with `setShellTransport`.

export type InvokeArgs = Record<string, unknown>;

export interface InvokeOptions {
  // Raw bytes sent instead of JSON arguments (file writes).
  body?: Uint8Array;
  // Plain texts that travel beside a bytes body, such as the file's path.
  headers?: Record<string, string>;
}

export interface ShellTransport {
  // The label of the window that shows this page.
  readonly label: string;
  // Resolves with the command's JSON answer (a Uint8Array for bytes answers)
  // or rejects with the shell's error text, a plain string.
  invoke(cmd: string, args?: InvokeArgs, options?: InvokeOptions): Promise<unknown>;
  // Registers a function the shell may call by number (event delivery).
  transformCallback(callback: (payload: unknown) => void, once?: boolean): number;
  unregisterCallback(id: number): void;
}

declare global {
  interface Window {
    __KIV_IPC__?: ShellTransport;
  }
}

let replacement: ShellTransport | null = null;

// Puts `transport` in place of the injected one; null goes back to it.
export function setShellTransport(transport: ShellTransport | null): void {
  replacement = transport;
}

function injected(): ShellTransport | undefined {
  return typeof window === 'undefined' ? undefined : window.__KIV_IPC__;
}

// Whether the page runs inside the program (and not in a plain browser).
export function hasShell(): boolean {
  return replacement !== null || injected() !== undefined;
}

export function shellTransport(): ShellTransport {
  const transport = replacement ?? injected();
  if (!transport) throw new Error('the page is not running inside the program');
  return transport;
}

// The text of a failed call: the shell rejects with plain strings.
export function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}
