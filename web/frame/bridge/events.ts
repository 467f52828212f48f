// Subscriptions to the shell's events.
import { invoke } from './invoke';
import { shellTransport } from './transport';

// Which window's events a subscription receives: one window by label, or
// events addressed to any window.
export type ShellEventTarget =
  | { kind: 'Any' }
  | { kind: 'Window' | 'Webview' | 'WebviewWindow'; label: string };

export interface ShellEvent<T = unknown> {
  event: string;
  // The subscription's id.
  id: number;
  payload: T;
}

export type EventCallback<T = unknown> = (event: ShellEvent<T>) => void;
export type UnlistenFn = () => void;

export interface ListenOptions {
  // Absent: events addressed to any window.
  target?: ShellEventTarget;
}

export async function listen<T = unknown>(
  event: string,
  handler: EventCallback<T>,
  options: ListenOptions = {},
): Promise<UnlistenFn> {
  const transport = shellTransport();
  const target: ShellEventTarget = options.target ?? { kind: 'Any' };
  const callbackId = transport.transformCallback((delivered) => handler(delivered as ShellEvent<T>));
  let eventId: number;
  try {
    eventId = await invoke<number>('plugin:event|listen', { event, target, handler: callbackId });
  } catch (error) {
    transport.unregisterCallback(callbackId);
    throw error;
  }
  let active = true;
  return () => {
    if (!active) return;
    active = false;
    transport.unregisterCallback(callbackId);
    invoke('plugin:event|unlisten', { event, eventId }).catch(() => undefined);
  };
}
