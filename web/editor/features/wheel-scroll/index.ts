import WheelScroll from './WheelScroll';

export { MARGIN_CLASS, VIEW_MARGIN, WHEEL_REST_MS } from './WheelScroll';

/** Steps of the mouse wheel that move the view without laying the diagram out again. */
export default {
  __init__: ['wheelScroll'],
  wheelScroll: ['type', WheelScroll],
};
