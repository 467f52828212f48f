export { default, ICON_MARK, LABEL_MARK } from './CustomRenderer';
export { FALLBACK_LOOK, taskLook, type TaskLook } from './task-look';
