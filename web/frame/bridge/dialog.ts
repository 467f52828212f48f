// Native dialogs. A path picked in the open or save dialog stays readable and
// writable through the file functions for the rest of the process.
import { invoke } from './invoke';

export interface DialogFilter {
  name: string;
  // Without the dot; "*" for every file.
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  filters?: DialogFilter[];
  defaultPath?: string;
}

export interface SaveDialogOptions {
  title?: string;
  filters?: DialogFilter[];
  defaultPath?: string;
}

export type MessageKind = 'info' | 'warning' | 'error';

export interface MessageDialogOptions {
  title?: string;
  kind?: MessageKind;
}

export interface AskDialogOptions {
  title?: string;
  kind?: MessageKind;
  // The first and the second button.
  okLabel?: string;
  cancelLabel?: string;
}

// The picked file, or null when cancelled.
export async function openDialog(options: OpenDialogOptions = {}): Promise<string | null> {
  const picked = await invoke('plugin:dialog|open', {
    options: { ...options, multiple: false, directory: false },
  });
  return typeof picked === 'string' ? picked : null;
}

// The chosen path exactly as chosen, or null when cancelled.
export async function saveDialog(options: SaveDialogOptions = {}): Promise<string | null> {
  const chosen = await invoke('plugin:dialog|save', { options });
  return typeof chosen === 'string' ? chosen : null;
}

// Completes when the user closes the dialog.
export async function messageDialog(message: string, options: MessageDialogOptions = {}): Promise<void> {
  await invoke('plugin:dialog|message', { message, title: options.title, kind: options.kind });
}

// True when the user chose the first button, false for anything else.
export async function askDialog(message: string, options: AskDialogOptions = {}): Promise<boolean> {
  const answer = await invoke('plugin:dialog|ask', {
    message,
    title: options.title,
    kind: options.kind,
    yesButtonLabel: options.okLabel,
    noButtonLabel: options.cancelLabel,
  });
  return answer === true;
}
