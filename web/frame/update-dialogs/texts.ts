// The texts of the update dialogs.
import type { MessageKind } from '../bridge';
import { PRODUCT_NAME } from '../version';

export interface UpdateDialogText {
  kind: MessageKind;
  title: string;
  message: string;
}

export const RELAUNCH_LABEL = 'Relaunch';
export const LATER_LABEL = 'Later';

export const updateReady = (version: string): UpdateDialogText => ({
  kind: 'info',
  title: 'Update Ready',
  message: `${PRODUCT_NAME} ${version} has been downloaded and is ready to install.\n\nRelaunch now to apply the update?`,
});

export const installFailed = (error: string): UpdateDialogText => ({
  kind: 'error',
  title: 'Update Error',
  message: `Failed to install update:\n\n${error}`,
});

export const checkFailed = (error: string): UpdateDialogText => ({
  kind: 'error',
  title: 'Update Error',
  message: `Failed to check for updates:\n\n${error}`,
});

export const upToDate: UpdateDialogText = {
  kind: 'info',
  title: 'No Updates Available',
  message: `${PRODUCT_NAME} is up to date.`,
};
