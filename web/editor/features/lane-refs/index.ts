import LaneRefs from './LaneRefs';

export default {
  __init__: ['laneRefs'],
  laneRefs: ['type', LaneRefs],
};
