// The texts that follow the document: the window title and the status bar.
import { PRODUCT_NAME } from '../version';
import { UNTITLED_TITLE } from '../stores';

/** "KIV Strovo 0.4.6", or with " — " and the file name once there is one. */
export function windowTitleText(version: string, windowTitle: string): string {
  const base = `${PRODUCT_NAME} ${version}`;
  return windowTitle === UNTITLED_TITLE ? base : `${base} \u2014 ${windowTitle}`;
}

export function statusPathText(filePath: string | null): string {
  return filePath ?? UNTITLED_TITLE;
}

export interface StatusIndicator {
  text: string;
  className: 'dirty' | 'saved';
}

export function statusIndicator(isDirty: boolean): StatusIndicator {
  return isDirty ? { text: 'Unsaved changes', className: 'dirty' } : { text: 'Saved', className: 'saved' };
}
