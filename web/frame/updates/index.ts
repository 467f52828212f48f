// The page's side of the updates: what the window does when the shell reports
// a downloaded update or a failed check, and the check on request. The
// update dialogs plug in here.
export interface UpdatePrompts {
  /** "update:ready" with the downloaded version. */
  updateReady(version: string): void;
  /** "update:error" with the failed check's text. */
  updateFailed(message: string): void;
  /** "menu:check-for-updates". */
  checkForUpdates(): void;
}

export const noUpdatePrompts: UpdatePrompts = {
  updateReady: () => undefined,
  updateFailed: () => undefined,
  checkForUpdates: () => undefined,
};
