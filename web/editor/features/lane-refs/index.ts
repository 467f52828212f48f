import LaneRefBatch from './LaneRefBatch';
import LaneRefs from './LaneRefs';

export default {
  __init__: ['laneRefs'],
  laneRefs: ['type', LaneRefs],
  // Replaces the toolkit's behaviour by name.
  updateFlowNodeRefsBehavior: ['type', LaneRefBatch],
};
