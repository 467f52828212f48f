// The unsaved-changes question. Unlike the generic yes/no dialog it keeps a
// dismissal (Escape, the dialog's close button) apart from "Don't Save", so
// that dismissing it never throws work away.
import { invoke } from '../bridge';
import { DONT_SAVE_LABEL, SAVE_LABEL, UNSAVED_CHANGES_TITLE, unsavedChangesMessage } from './messages';

export type CloseAnswer = 'save' | 'discard' | 'dismissed';

export async function askUnsavedChanges(filePath: string | null): Promise<CloseAnswer> {
  const answer = await invoke('plugin:dialog|ask', {
    message: unsavedChangesMessage(filePath),
    title: UNSAVED_CHANGES_TITLE,
    yesButtonLabel: SAVE_LABEL,
    noButtonLabel: DONT_SAVE_LABEL,
  });
  if (answer === true) return 'save';
  if (answer === false) return 'discard';
  return 'dismissed';
}
