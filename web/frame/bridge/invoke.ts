import { shellTransport, type InvokeArgs, type InvokeOptions } from './transport';

// Calls a shell command by name. Rejects with the shell's error text.
export function invoke<T = unknown>(
  cmd: string,
  args: InvokeArgs = {},
  options?: InvokeOptions,
): Promise<T> {
  return shellTransport().invoke(cmd, args, options) as Promise<T>;
}

// The label of the window that shows this page.
export function currentLabel(): string {
  return shellTransport().label;
}
