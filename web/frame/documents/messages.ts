// The texts of the file flows' dialogs.
import { errorExcerpt } from '../../editor/diagram-editor/error-excerpt';
import { fileName, titleFor } from '../stores';

export interface DialogText {
  title: string;
  message: string;
}

// The reader's error may quote the whole file: the message quotes an excerpt.
export const openFailed = (path: string, error: string): DialogText => ({
  title: 'Open Failed',
  message: `Could not open "${fileName(path)}":\n\n${errorExcerpt(error)}`,
});

export const saveFailed = (path: string, error: string): DialogText => ({
  title: 'Save Failed',
  message: `Could not save "${fileName(path)}":\n\n${error}`,
});

export const UNSAVED_CHANGES_TITLE = 'Unsaved Changes';
export const SAVE_LABEL = 'Save';
export const DONT_SAVE_LABEL = "Don't Save";

export const unsavedChangesMessage = (filePath: string | null): string =>
  `"${titleFor(filePath)}" has unsaved changes.`;
