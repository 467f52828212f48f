// Ids of built-in kinds that other parts of the page name directly.

export const START_KIND_ID = 'a1b2c3d4-0001-0001-0001-000000000001';
export const END_KIND_ID = 'a1b2c3d4-0001-0002-0001-000000000001';
export const TASK_KIND_ID = 'a1b2c3d4-0001-0005-0001-000000000001';
/** The quick bar's Group button creates this kind. */
export const GROUP_KIND_ID = 'a1b2c3d4-0001-0005-0001-000000000002';
export const CATEGORY_KIND_ID = 'a1b2c3d4-0001-0008-0001-000000000001';

/** The palette bar's kinds while the user has not chosen any. */
export const defaultPaletteIds: readonly string[] = [START_KIND_ID, END_KIND_ID, TASK_KIND_ID, CATEGORY_KIND_ID];
