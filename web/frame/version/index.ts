// The program's name and version as the page shows them. The version is the
// project's own (kept in step with the build's version by a test), so the
// title never drifts from what the updater compares against.
import { version } from '../../package.json';

export const PRODUCT_NAME = 'KIV Strovo';
export const APP_VERSION: string = version;
