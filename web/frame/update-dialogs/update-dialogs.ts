// The update questions and messages of one window. The shell checks,
// downloads, keeps and installs the update; the page only asks and tells.
import {
  askDialog,
  checkForUpdates,
  errorText,
  installUpdate,
  messageDialog,
  type AskDialogOptions,
  type MessageDialogOptions,
} from '../bridge';
import type { UpdatePrompts } from '../updates';
import { checkFailed, installFailed, LATER_LABEL, RELAUNCH_LABEL, updateReady, upToDate, type UpdateDialogText } from './texts';

/** What the dialogs use of the shell; the bridge's by default. */
export interface UpdateShell {
  ask(message: string, options: AskDialogOptions): Promise<boolean>;
  message(message: string, options: MessageDialogOptions): Promise<void>;
  checkForUpdates(): Promise<string | null>;
  installUpdate(): Promise<void>;
}

export const bridgeUpdateShell: UpdateShell = {
  ask: askDialog,
  message: messageDialog,
  checkForUpdates,
  installUpdate,
};

function show(shell: UpdateShell, text: UpdateDialogText): Promise<void> {
  return shell.message(text.message, { title: text.title, kind: text.kind });
}

/**
 * Asks whether to relaunch with the downloaded `version`; "Relaunch"
 * installs it (the program then restarts), "Later" or a dismissed dialog
 * leaves the update with the shell. Before installing, the shell has every
 * window ask about its unsaved changes; when one of them stops the
 * relaunch, `installUpdate` resolves and nothing more is said.
 */
export async function askRelaunch(version: string, shell: UpdateShell = bridgeUpdateShell): Promise<void> {
  const text = updateReady(version);
  const relaunch = await shell.ask(text.message, {
    title: text.title,
    kind: text.kind,
    okLabel: RELAUNCH_LABEL,
    cancelLabel: LATER_LABEL,
  });
  if (!relaunch) return;
  try {
    await shell.installUpdate();
  } catch (error) {
    await show(shell, installFailed(errorText(error)));
  }
}

/** The message for a check that failed at start-up. */
export function showCheckFailed(error: string, shell: UpdateShell = bridgeUpdateShell): Promise<void> {
  return show(shell, checkFailed(error));
}

/** The check on request: the shell downloads a newer release before it answers. */
export async function runUpdateCheck(
  shell: UpdateShell = bridgeUpdateShell,
  relaunch: (version: string) => Promise<void> = (version) => askRelaunch(version, shell),
): Promise<void> {
  let version: string | null;
  try {
    version = await shell.checkForUpdates();
  } catch (error) {
    await showCheckFailed(errorText(error), shell);
    return;
  }
  if (version === null) {
    await show(shell, upToDate);
    return;
  }
  await relaunch(version);
}

export type DialogFailureLog = (what: string, error: unknown) => void;

const consoleLog: DialogFailureLog = (what, error) => console.error(`${what} failed:`, error);

/**
 * The window's answers to the update events and the menu's check. A check
 * on request that finds an update both answers with the version and is
 * announced by "update:ready": the window asks once, since a question for a
 * version that is still open is not asked again.
 */
export class UpdateDialogs implements UpdatePrompts {
  readonly #shell: UpdateShell;
  readonly #log: DialogFailureLog;
  readonly #openQuestions = new Set<string>();

  constructor(shell: UpdateShell = bridgeUpdateShell, log: DialogFailureLog = consoleLog) {
    this.#shell = shell;
    this.#log = log;
  }

  updateReady(version: string): Promise<void> {
    return this.#settle('The update question', this.#askOnce(version));
  }

  updateFailed(message: string): Promise<void> {
    return this.#settle('The update error message', showCheckFailed(message, this.#shell));
  }

  checkForUpdates(): Promise<void> {
    return this.#settle('The update check', runUpdateCheck(this.#shell, (version) => this.#askOnce(version)));
  }

  async #askOnce(version: string): Promise<void> {
    if (this.#openQuestions.has(version)) return;
    this.#openQuestions.add(version);
    try {
      await askRelaunch(version, this.#shell);
    } finally {
      this.#openQuestions.delete(version);
    }
  }

  // A dialog that cannot be shown ends the step; nobody else is told.
  async #settle(what: string, step: Promise<void>): Promise<void> {
    try {
      await step;
    } catch (error) {
      this.#log(what, error);
    }
  }
}
