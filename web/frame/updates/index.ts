// What the window does when the shell reports a downloaded update or a
// failed check, and on the menu's check for updates.
export interface UpdatePrompts {
  /** "update:ready" with the downloaded version. */
  updateReady(version: string): void;
  /** "update:error" with the failed check's text. */
  updateFailed(message: string): void;
  /** "menu:check-for-updates". */
  checkForUpdates(): void;
}

