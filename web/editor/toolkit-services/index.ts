// Every toolkit service that the editor changes, each by one subclass
// registered under the service's own name: the class holds every concern
// the editor has for that service. (The metamodel is no service of the
// diagram's: its class is `FileFormatModdle`, which the modeler makes.)
import DeferredScrollCanvas from './DeferredScrollCanvas';
import GuardedCommandStack from './GuardedCommandStack';
import BulkDrawingGraphicsFactory from './BulkDrawingGraphicsFactory';
import BatchedMultiSelectionOutline from './BatchedMultiSelectionOutline';
import MemoOrderingProvider from './MemoOrderingProvider';
import RemovalAwareOverlays from './RemovalAwareOverlays';
import BatchedResizeHandles from './BatchedResizeHandles';
import BatchedSelection from './BatchedSelection';
import DeferredZoomScroll from './DeferredZoomScroll';
import FiniteTextRenderer from './FiniteTextRenderer';

export { SCROLL_REST_MS } from './DeferredScrollCanvas';
export { orderingMemo } from './ordering-memo';

export default {
  bpmnOrderingProvider: ['type', MemoOrderingProvider],
  canvas: ['type', DeferredScrollCanvas],
  commandStack: ['type', GuardedCommandStack],
  graphicsFactory: ['type', BulkDrawingGraphicsFactory],
  multiSelectionOutline: ['type', BatchedMultiSelectionOutline],
  overlays: ['type', RemovalAwareOverlays],
  resizeHandles: ['type', BatchedResizeHandles],
  selection: ['type', BatchedSelection],
  textRenderer: ['type', FiniteTextRenderer],
  zoomScroll: ['type', DeferredZoomScroll],
};
