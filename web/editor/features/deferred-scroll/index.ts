import DeferredScroll from './DeferredScroll';

export { MARGIN_CLASS, SCROLL_REST_MS, VIEW_MARGIN } from './DeferredScroll';

/** Steps of the wheel and drags of the canvas that move the view without laying the diagram out again. */
export default {
  __init__: ['deferredScroll'],
  deferredScroll: ['type', DeferredScroll],
};
