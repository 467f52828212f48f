export { default, CAPTION_CLASS, ICON_MARK, LABEL_MARK, NAME_FONT } from './CustomRenderer';
export { canvasMeasure, NameFit, type MeasureText } from './name-fit';
export { FALLBACK_LOOK, taskLook, type TaskLook } from './task-look';
