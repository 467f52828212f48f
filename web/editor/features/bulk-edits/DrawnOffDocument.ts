// Drawing an element measures its texts, and each measurement has the engine
// lay out whatever changed in the document since the one before: in the SVG
// of a large diagram that layout walks every element beside the changed one.
// A change notice redraws its elements one after the other, so undoing the
// removal of 5,000 tasks, or moving them all, laid the diagram out once per
// element: time in the square of their number. While a notice redraws more
// than one element, their graphics are out of the document; they go back,
// each to its place, before the toolkit puts the parents' children in order,
// and the engine lays the diagram out once. (This engine still delivers the
// click of a press whose node went out and back in between.)
interface DiagramElement {
  parent?: unknown;
}

interface ElementRegistryLike {
  getGraphics(element: unknown): Element | undefined;
}

interface GraphicsFactoryLike {
  updateContainments(elements: unknown[]): void;
}

interface EventBusLike {
  on(event: string, priority: number, listener: (event: { elements: DiagramElement[] }) => void): void;
}

const FIRST = 100000;
const LAST = -100000;

interface TakenOut {
  gfx: Element;
  holder: Node;
  next: Node | null;
}

export default class DrawnOffDocument {
  static $inject = ['eventBus', 'elementRegistry', 'graphicsFactory'];

  constructor(eventBus: EventBusLike, elementRegistry: ElementRegistryLike, graphicsFactory: GraphicsFactoryLike) {
    let takenOut: TakenOut[] = [];

    const putBack = () => {
      const back = takenOut;
      takenOut = [];
      for (const { gfx, holder, next } of back) {
        holder.insertBefore(gfx, next?.parentNode === holder ? next : holder.firstChild);
      }
    };

    const takeOut = (elements: DiagramElement[]) => {
      for (const element of elements) {
        // The root's graphics are the layer itself, which is never redrawn.
        if (!element.parent) continue;
        const gfx = elementRegistry.getGraphics(element);
        const holder = gfx?.parentNode;
        if (!gfx || !holder) continue;
        takenOut.push({ gfx, holder, next: gfx.nextSibling });
        holder.removeChild(gfx);
      }
    };

    eventBus.on('elements.changed', FIRST, ({ elements }) => {
      if (elements.length < 2) return;
      takeOut(elements);
      // Should a listener fail and end the notice early, all is back before
      // the next frame.
      queueMicrotask(putBack);
    });
    eventBus.on('elements.changed', LAST, putBack);

    // The toolkit orders each parent's children by their graphics' places.
    const updateContainments = graphicsFactory.updateContainments.bind(graphicsFactory);
    graphicsFactory.updateContainments = (elements) => {
      putBack();
      updateContainments(elements);
    };
  }
}
