import ToolkitDrawModule from 'bpmn-js/lib/draw';
import KindTaskRenderer from './KindTaskRenderer';

export { CAPTION_CLASS, iconFont, ICON_MARK, ICON_NAME_GAP, LABEL_MARK, nameFont } from './KindTaskRenderer';
export { canvasMeasure, NameFit, type MeasureText } from './name-fit';
export { FALLBACK_LOOK, taskLook, type TaskLook } from './task-look';
export { KindTaskRenderer };

/** Plain tasks drawn in their kind's look over the toolkit's drawing. Needs the kind source as `kivKindSource`. */
export default {
  __depends__: [ToolkitDrawModule],
  __init__: ['kindTaskRenderer'],
  kindTaskRenderer: ['type', KindTaskRenderer],
};
