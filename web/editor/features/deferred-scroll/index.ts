import DeferredScroll from './DeferredScroll';

export { SCROLL_REST_MS } from './DeferredScroll';

/** Steps of the wheel and drags of the canvas that move the view without laying the diagram out again. */
export default {
  __init__: ['deferredScroll'],
  deferredScroll: ['type', DeferredScroll],
};
