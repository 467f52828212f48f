// The unsaved-changes question and what follows it, shared by the close
// guard and the question before a relaunch.
import type { CloseAnswer } from './close-question';

export interface UnsavedChangesOptions {
  isDirty(): boolean;
  filePath(): string | null;
  saveDocument(): Promise<void>;
  ask(filePath: string | null): Promise<CloseAnswer>;
}

/**
 * Asks about the document's unsaved changes. True when they are settled:
 * saved, or the user chose "Don't Save". False when they stay: the question
 * was dismissed, or "Save" left the document unsaved (a failed write, a
 * cancelled Save As dialog).
 */
export async function settleUnsavedChanges(o: UnsavedChangesOptions): Promise<boolean> {
  const answer = await o.ask(o.filePath());
  if (answer === 'dismissed') return false;
  if (answer === 'save') {
    await o.saveDocument();
    return !o.isDirty();
  }
  return true;
}
