// The update dialogs: the relaunch question, the update error messages and
// the check on request, for the frame's update prompts.
export { askRelaunch, bridgeUpdateShell, runUpdateCheck, showCheckFailed, UpdateDialogs } from './update-dialogs';
export type { DialogFailureLog, UpdateShell } from './update-dialogs';
export * as updateTexts from './texts';
