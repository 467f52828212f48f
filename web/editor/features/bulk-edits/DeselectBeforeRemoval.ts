// The toolkit takes each removed element out of the selection on its own,
// and every one of those changes tells the context pad, the outlines, the
// markers and the panels about a selection of thousands: deleting a whole
// selection cost time in the square of its size. Before a removal of
// elements runs (and again when it is redone) the elements that go are
// taken out of the selection in one change, so that the toolkit finds none
// of them selected any more. The selection after the removal is the same.
import type EventBus from 'diagram-js/lib/core/EventBus';
import type Selection from 'diagram-js/lib/features/selection/Selection';
import { removedWith, type GraphElement } from './removed-with';

export default class DeselectBeforeRemoval {
  static $inject = ['eventBus', 'selection'];

  constructor(eventBus: EventBus, selection: Selection) {
    eventBus.on('commandStack.elements.delete.execute', ({ context }: { context: { elements: GraphElement[] } }) => {
      const selected = selection.get();
      if (selected.length === 0) return;
      const removed = removedWith(context.elements);
      const kept = selected.filter((element: GraphElement) => !removed.has(element));
      if (kept.length < selected.length) selection.select(kept);
    });
  }
}
