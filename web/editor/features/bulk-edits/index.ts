import DeselectBeforeRemoval from './DeselectBeforeRemoval';

export { removedWith } from './removed-with';

/**
 * Edits of many elements at once in time that grows with their number; the
 * toolkit services' part of it is theirs (`toolkit-services`).
 */
export default {
  __init__: ['deselectBeforeRemoval'],
  deselectBeforeRemoval: ['type', DeselectBeforeRemoval],
};
