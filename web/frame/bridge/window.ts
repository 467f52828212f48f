// The page's own window: title, position, destruction and its close request.
import { listen, type EventCallback, type UnlistenFn } from './events';
import { invoke } from './invoke';
import { shellTransport } from './transport';

// The shell's event for a close request of one window.
export const CLOSE_REQUESTED_EVENT = 'kiv://close-requested';

export interface PhysicalPosition {
  x: number;
  y: number;
}

// Handed to a close-request handler; preventDefault keeps the window open.
export class CloseRequestedEvent {
  #prevented = false;
  preventDefault(): void {
    this.#prevented = true;
  }
  isPreventDefault(): boolean {
    return this.#prevented;
  }
}

export type CloseRequestedHandler = (event: CloseRequestedEvent) => void | Promise<void>;

export interface ShellWindow {
  readonly label: string;
  setTitle(title: string): Promise<void>;
  // The outer top-left corner in physical pixels; rejects when it cannot be read.
  outerPosition(): Promise<PhysicalPosition>;
  // Closes the window at once, without a further close request.
  destroy(): Promise<void>;
  // While subscribed, the shell leaves a close request to the page: once the
  // handler is done the window is destroyed, unless it called
  // preventDefault. A handler that throws keeps the window open.
  onCloseRequested(handler: CloseRequestedHandler): Promise<UnlistenFn>;
  // Events addressed to this window.
  listen<T = unknown>(event: string, handler: EventCallback<T>): Promise<UnlistenFn>;
}

export function windowByLabel(label: string): ShellWindow {
  const destroy = async () => {
    await invoke('plugin:window|destroy', { label });
  };
  return {
    label,
    async setTitle(value: string) {
      await invoke('plugin:window|set_title', { label, value });
    },
    outerPosition() {
      return invoke<PhysicalPosition>('plugin:window|outer_position', { label });
    },
    destroy,
    onCloseRequested(handler: CloseRequestedHandler) {
      const answer = async () => {
        const request = new CloseRequestedEvent();
        try {
          await handler(request);
        } catch (error) {
          console.error('close request handler failed:', error);
          return;
        }
        if (!request.isPreventDefault()) await destroy();
      };
      // The event's caller waits for nothing: a window the shell fails to
      // destroy is reported here rather than left as an unhandled rejection.
      return listen(
        CLOSE_REQUESTED_EVENT,
        () => {
          answer().catch((error: unknown) => console.error('closing the window failed:', error));
        },
        { target: { kind: 'Window', label } },
      );
    },
    listen<T = unknown>(event: string, handler: EventCallback<T>) {
      return listen<T>(event, handler, { target: { kind: 'WebviewWindow', label } });
    },
  };
}

export function getCurrentWindow(): ShellWindow {
  return windowByLabel(shellTransport().label);
}
