import LaneTargets from './LaneTargets';

export default {
  __init__: ['laneTargets'],
  laneTargets: ['type', LaneTargets],
};
