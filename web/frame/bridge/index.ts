// The page's bridge to the shell: the program's own commands, the platform
// services (dialogs, files, window, events) and the close request.

export type { InvokeArgs, InvokeOptions, ShellTransport } from './transport';
export { errorText, hasShell, setShellTransport, shellTransport } from './transport';
export { currentLabel, invoke } from './invoke';

export {
  answerRelaunch,
  checkForUpdates,
  getPendingFile,
  getStartupArgs,
  installUpdate,
  openFileInNewWindow,
  openNewWindow,
  setWindowFile,
} from './commands';

export type { EventCallback, ListenOptions, ShellEvent, ShellEventTarget, UnlistenFn } from './events';
export { listen } from './events';

export type { CloseRequestedHandler, PhysicalPosition, ShellWindow } from './window';
export { CLOSE_REQUESTED_EVENT, CloseRequestedEvent, getCurrentWindow, windowByLabel } from './window';

export type {
  AskDialogOptions,
  DialogFilter,
  MessageDialogOptions,
  MessageKind,
  OpenDialogOptions,
  SaveDialogOptions,
} from './dialog';
export { askDialog, messageDialog, openDialog, saveDialog } from './dialog';

export { readTextFile, writeTextFile } from './fs';
