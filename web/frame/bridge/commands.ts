// The program's own commands. Each rejects with the shell's error text.
import { invoke } from './invoke';

// The file queued for this window (consumed by the call), or null.
export function getPendingFile(): Promise<string | null> {
  return invoke<string | null>('get_pending_file');
}

// Reports the file this window shows; null reports none.
export async function setWindowFile(path: string | null): Promise<void> {
  await invoke('set_window_file', { path });
}

// Opens a window with a new diagram, its outer top-left at (x, y) in
// physical pixels.
export async function openNewWindow(x: number, y: number): Promise<void> {
  await invoke('open_new_window', { x, y });
}

// Opens a window whose page will open `path`.
export async function openFileInNewWindow(path: string, x: number, y: number): Promise<void> {
  await invoke('open_file_in_new_window', { path, x, y });
}

// The version of an update that is now downloaded, or null when there is none.
export function checkForUpdates(): Promise<string | null> {
  return invoke<string | null>('check_for_updates');
}

// Asks every window about its unsaved changes, then installs the downloaded
// update; on success the program restarts and the promise never settles. It
// resolves when a window's answer stopped the relaunch.
export async function installUpdate(): Promise<void> {
  await invoke('install_update');
}

// This window's answer to the shell's question before a relaunch.
export async function answerRelaunch(ticket: number, answer: 'asking' | 'ready' | 'cancel'): Promise<void> {
  await invoke('answer_relaunch', { ticket, answer });
}

// The process's arguments, its invocation name first.
export function getStartupArgs(): Promise<string[]> {
  return invoke<string[]>('get_startup_args');
}
