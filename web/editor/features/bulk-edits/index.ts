import DeselectBeforeRemoval from './DeselectBeforeRemoval';
import OrderingMemo from './OrderingMemo';
import DrawnOncePerChange from './DrawnOncePerChange';
import DrawnOnceOnUndo from './DrawnOnceOnUndo';
import DrawnOffDocument from './DrawnOffDocument';
import NoOverlayBoxForRemoved from './NoOverlayBoxForRemoved';

export { removedWith } from './removed-with';
export { orderingMemo } from './OrderingMemo';

/** Edits of many elements at once in time that grows with their number. */
export default {
  __init__: ['deselectBeforeRemoval', 'orderingMemo', 'drawnOncePerChange', 'drawnOnceOnUndo', 'drawnOffDocument', 'noOverlayBoxForRemoved'],
  deselectBeforeRemoval: ['type', DeselectBeforeRemoval],
  orderingMemo: ['type', OrderingMemo],
  drawnOncePerChange: ['type', DrawnOncePerChange],
  drawnOnceOnUndo: ['type', DrawnOnceOnUndo],
  drawnOffDocument: ['type', DrawnOffDocument],
  noOverlayBoxForRemoved: ['type', NoOverlayBoxForRemoved],
};
