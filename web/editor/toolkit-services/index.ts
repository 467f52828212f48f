// Every toolkit service that the editor changes, each by one subclass
// registered under the service's own name: the class holds every concern
// the editor has for that service; two of the toolkit's behaviours are
// replaced whole (`DataInputTargets`, and `LaneRefBatch` of the lanes' node
// lists). Classes that belong to one feature stay in its folder and are
// registered here. The metamodel is no service of the diagram's: its class is
// `FileFormatModdle`, which the modeler makes.
import LaneRefBatch from '../features/lane-refs/LaneRefBatch';
import EntrylessPalette from '../features/palette/EntrylessPalette';
import DrawableDiImporter from '../file-di/DrawableDiImporter';
import SubProcessPlaneRemoval from '../file-di/SubProcessPlaneRemoval';
import SubProcessPlanes from '../file-di/SubProcessPlanes';
import BatchedMultiSelectionOutline from './BatchedMultiSelectionOutline';
import BatchedResizeHandles from './BatchedResizeHandles';
import BatchedSelection from './BatchedSelection';
import BulkDrawingGraphicsFactory from './BulkDrawingGraphicsFactory';
import DataInputTargets from './DataInputTargets';
import DeferredScrollCanvas from './DeferredScrollCanvas';
import DeferredZoomScroll from './DeferredZoomScroll';
import FollowingContextPad from './FollowingContextPad';
import FiniteTextRenderer from './FiniteTextRenderer';
import GuardedCommandStack from './GuardedCommandStack';
import MemoOrderingProvider from './MemoOrderingProvider';
import PlainAttributeCopy from './PlainAttributeCopy';
import RemovalAwareOverlays from './RemovalAwareOverlays';
import SemanticParentUpdater from './SemanticParentUpdater';

export { SCROLL_REST_MS } from './DeferredScrollCanvas';
export { orderingMemo } from './ordering-memo';

export default {
  bpmnImporter: ['type', DrawableDiImporter],
  bpmnOrderingProvider: ['type', MemoOrderingProvider],
  bpmnUpdater: ['type', SemanticParentUpdater],
  canvas: ['type', DeferredScrollCanvas],
  commandStack: ['type', GuardedCommandStack],
  contextPad: ['type', FollowingContextPad],
  dataInputAssociationBehavior: ['type', DataInputTargets],
  graphicsFactory: ['type', BulkDrawingGraphicsFactory],
  moddleCopy: ['type', PlainAttributeCopy],
  multiSelectionOutline: ['type', BatchedMultiSelectionOutline],
  overlays: ['type', RemovalAwareOverlays],
  palette: ['type', EntrylessPalette],
  resizeHandles: ['type', BatchedResizeHandles],
  selection: ['type', BatchedSelection],
  subProcessPlaneBehavior: ['type', SubProcessPlaneRemoval],
  subprocessCompatibility: ['type', SubProcessPlanes],
  textRenderer: ['type', FiniteTextRenderer],
  updateFlowNodeRefsBehavior: ['type', LaneRefBatch],
  zoomScroll: ['type', DeferredZoomScroll],
};
