// For every selected element that changes, the toolkit draws the outline
// around the whole selection anew, reads the whole selection to do so, and
// puts the resize handles on that element: a move of thousands of selected
// elements cost time in the square of their number. While the toolkit tells
// about one batch of changed elements these wait, and what the last of them
// asked for is drawn once when the batch has been told: the same outline and
// the same handles as before. The selection read meanwhile is read once.
interface OutlineLike {
  _updateMultiSelectionOutline(selection: unknown[]): void;
}

interface ResizeHandlesLike {
  removeResizers(): void;
  addResizer(element: unknown): void;
}

interface SelectionLike {
  get(): unknown[];
}

interface EventBusLike {
  on(event: string, priority: number, listener: () => void): void;
}

const FIRST = 100000;
const LAST = -100000;

export default class DrawnOncePerChange {
  static $inject = ['eventBus', 'multiSelectionOutline', 'resizeHandles', 'selection'];

  constructor(eventBus: EventBusLike, outline: OutlineLike, resizeHandles: ResizeHandlesLike, selection: SelectionLike) {
    const drawOutline = outline._updateMultiSelectionOutline.bind(outline);
    const removeResizers = resizeHandles.removeResizers.bind(resizeHandles);
    const addResizer = resizeHandles.addResizer.bind(resizeHandles);
    const selected = selection.get.bind(selection);

    let holding = false;
    let outlineFor: unknown[] | null = null;
    let resizersRemoved = false;
    let resizerFor: unknown = null;
    let selectedNow: unknown[] | null = null;

    outline._updateMultiSelectionOutline = (elements) => {
      if (holding) outlineFor = elements;
      else drawOutline(elements);
    };
    resizeHandles.removeResizers = () => {
      if (!holding) return removeResizers();
      resizersRemoved = true;
      resizerFor = null;
    };
    resizeHandles.addResizer = (element) => {
      if (holding) resizerFor = element;
      else addResizer(element);
    };
    selection.get = () => (holding ? (selectedNow ??= selected()) : selected());

    const release = () => {
      if (!holding) return;
      holding = false;
      selectedNow = null;
      if (resizersRemoved) removeResizers();
      if (resizerFor) addResizer(resizerFor);
      if (outlineFor) drawOutline(outlineFor);
      resizersRemoved = false;
      resizerFor = null;
      outlineFor = null;
    };
    eventBus.on('elements.changed', FIRST, () => {
      holding = true;
      // Should a listener fail and end the batch early, all is still drawn
      // before the next frame.
      queueMicrotask(release);
    });
    eventBus.on('elements.changed', LAST, release);
    eventBus.on('selection.changed', FIRST, () => {
      selectedNow = null;
    });
  }
}
