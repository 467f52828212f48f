// The toolkit takes each removed element out of the selection on its own,
// and every one of those changes tells the context pad, the outlines, the
// markers and the panels about a selection of thousands: deleting a whole
// selection cost time in the square of its size. Before a removal of
// elements runs (and again when it is redone) the elements that go are
// taken out of the selection in one change, so that the toolkit finds none
// of them selected any more. The selection after the removal is the same.
import { removedWith, type GraphElement } from './removed-with';

interface SelectionLike {
  get(): GraphElement[];
  select(elements: GraphElement[]): void;
}

interface EventBusLike {
  on(event: string, listener: (event: { context: { elements: GraphElement[] } }) => void): void;
}

export default class DeselectBeforeRemoval {
  static $inject = ['eventBus', 'selection'];

  constructor(eventBus: EventBusLike, selection: SelectionLike) {
    eventBus.on('commandStack.elements.delete.execute', ({ context }) => {
      const selected = selection.get();
      if (selected.length === 0) return;
      const removed = removedWith(context.elements);
      const kept = selected.filter((element) => !removed.has(element));
      if (kept.length < selected.length) selection.select(kept);
    });
  }
}
