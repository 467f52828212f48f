// What the window frame asks of the shell, over the bridge.
import { answerRelaunch, askDialog, getCurrentWindow, listen, messageDialog, type ShellWindow, type UnlistenFn } from '../bridge';
import { askUnsavedChanges, type CloseAnswer } from '../documents/close-question';
import { documentService, type DocumentService } from '../documents/document-service';
import type { DialogText } from '../documents/messages';
import type { RelaunchAnswer } from '../documents/relaunch-guard';

export interface FrameShell {
  docs: DocumentService;
  /** This page's window; throws outside the program. */
  currentWindow(): ShellWindow;
  /** Events addressed to any window. */
  listenAnyWindow(event: string, handler: (payload: unknown) => void): Promise<UnlistenFn>;
  showError(text: DialogText): Promise<void>;
  /** A yes-or-no question that a panel puts to the user. */
  ask(question: string): Promise<boolean>;
  askUnsavedChanges(filePath: string | null): Promise<CloseAnswer>;
  /** This window's answer to the question before a relaunch. */
  answerRelaunch(ticket: number, answer: RelaunchAnswer): Promise<void>;
}

export const bridgeShell: FrameShell = {
  docs: documentService,
  currentWindow: getCurrentWindow,
  listenAnyWindow: (event, handler) => listen(event, (delivered) => handler(delivered.payload)),
  showError: ({ title, message, kind }) => messageDialog(message, { title, kind: kind ?? 'error' }),
  ask: (question) => askDialog(question),
  askUnsavedChanges,
  answerRelaunch,
};
