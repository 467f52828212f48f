export { default, CAPTION_CLASS, ICON_FONT, ICON_MARK, ICON_NAME_GAP, LABEL_MARK, NAME_FONT } from './CustomRenderer';
export { canvasMeasure, NameFit, type MeasureText } from './name-fit';
export { FALLBACK_LOOK, taskLook, type TaskLook } from './task-look';
