// The texts of the file flows' dialogs.
import { errorExcerpt } from '../../editor/diagram-editor/error-excerpt';
import type { DroppedContent, DroppedItem } from '../../editor/moddle/dropped-content';
import { fileName, titleFor } from '../stores';
import type { FileFailure } from './file-outcome';

export interface DialogText {
  title: string;
  message: string;
  /** The dialog's kind; an error when not given. */
  kind?: 'error' | 'warning';
}

// The reader's error may quote the whole file: the message quotes an excerpt.
export const openFailed = (path: string, error: string): DialogText => ({
  title: 'Open Failed',
  message: `Could not open "${fileName(path)}":\n\n${errorExcerpt(error)}`,
});

export const saveFailed = (path: string | null, error: string): DialogText => ({
  title: 'Save Failed',
  message: `Could not save "${titleFor(path)}":\n\n${errorExcerpt(error)}`,
});

export const EDITOR_NOT_READY = 'The editor is not ready.';
export const NO_TEXT_TO_SAVE = 'The editor gave no text to save.';

/**
 * What the user is told of a failed step: a file that could not be opened or
 * saved says so; a dialog or window the shell could not show tells nobody.
 */
export function failureMessage(failure: FileFailure): DialogText | null {
  switch (failure.kind) {
    case 'dialog':
    case 'window':
      return null;
    case 'read':
    case 'import':
      return openFailed(failure.path, failure.reason);
    case 'no-editor':
      return saveFailed(failure.path, EDITOR_NOT_READY);
    case 'no-text':
      return saveFailed(failure.path, NO_TEXT_TO_SAVE);
    case 'export':
    case 'write':
      return saveFailed(failure.path, failure.reason);
  }
}

const itemLine = ({ kind, id }: DroppedItem) => `\u2022 ${kind}${id === undefined ? '' : ` "${id}"`}`;

export const contentDropped = (path: string, { count, examples }: DroppedContent): DialogText => {
  const one = count === 1;
  const more = count > examples.length ? `\n\u2026 and ${count - examples.length} more` : '';
  return {
    title: 'Content Left Out',
    kind: 'warning',
    message:
      `"${fileName(path)}" holds ${count} ${one ? 'part' : 'parts'} that could not be read and ${one ? 'is' : 'are'} not in the diagram:\n\n` +
      `${examples.map(itemLine).join('\n')}${more}\n\nSaving writes the file without ${one ? 'it' : 'them'}.`,
  };
};

export const UNSAVED_CHANGES_TITLE = 'Unsaved Changes';
export const SAVE_LABEL = 'Save';
export const DONT_SAVE_LABEL = "Don't Save";

export const unsavedChangesMessage = (filePath: string | null): string =>
  `"${titleFor(filePath)}" has unsaved changes.`;
