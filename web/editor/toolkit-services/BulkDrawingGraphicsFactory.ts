// The toolkit's graphics factory, drawing each element once where the
// toolkit drew it again and again.
//
// Drawing an element measures its texts, and each measurement has the engine
// lay out whatever changed in the document since the one before: in the SVG
// of a large diagram that layout walks every element beside the changed one.
// A change notice redraws its elements one after the other, so undoing the
// removal of 5,000 tasks, or moving them all, laid the diagram out once per
// element: time in the square of their number. While a notice redraws more
// than one element, their graphics are out of the document; they go back,
// each to its place, before the toolkit puts the parents' children in order
// (`updateContainments`), and the engine lays the diagram out once. (This
// engine still delivers the click of a press whose node went out and back in
// between.)
//
// An undo or redo that brings elements back draws each of them when the
// canvas adds it, and again when the step's change notice redraws every
// changed element: undoing the removal of thousands of tasks drew them all
// twice. While an undo or redo runs (`heldWhile`, which the command stack
// calls), drawing waits; the change notice draws the changed elements once,
// and whatever it did not draw is drawn as the undo or redo ends, so every
// element ends up drawn as it is then.
import type ElementRegistry from 'diagram-js/lib/core/ElementRegistry';
import type EventBus from 'diagram-js/lib/core/EventBus';
import GraphicsFactory from 'diagram-js/lib/core/GraphicsFactory';
import type { ElementLike } from 'diagram-js/lib/model/Types';
import { ChangeNoticeHold } from './change-batch';
import { BEFORE_CHANGE_NOTICE } from './priorities';

type ElementType = 'shape' | 'connection';

interface Waiting {
  type: ElementType;
  gfx: SVGElement;
}

interface TakenOut {
  gfx: SVGElement;
  holder: Node;
  next: Node | null;
}

export default class BulkDrawingGraphicsFactory extends GraphicsFactory {
  static $inject = ['eventBus', 'elementRegistry'];

  private readonly registry: ElementRegistry;
  private holding = false;
  // By element, in the order in which they first asked to be drawn.
  private readonly waiting = new Map<ElementLike, Waiting>();
  private takenOut: TakenOut[] = [];

  constructor(eventBus: EventBus, elementRegistry: ElementRegistry) {
    super(eventBus, elementRegistry);
    this.registry = elementRegistry;
    // The change notice comes at the end of the step: from here on each
    // redraw happens at once and takes its element off the waiting list.
    eventBus.on('elements.changed', BEFORE_CHANGE_NOTICE, () => {
      this.holding = false;
    });
    new ChangeNoticeHold(
      eventBus,
      () => this.putBack(),
      (elements) => {
        if (elements.length >= 2) this.takeOut(elements);
      },
    );
  }

  update(type: ElementType, element: ElementLike, gfx: SVGElement): void {
    if (this.holding) {
      this.waiting.set(element, { type, gfx });
      return;
    }
    this.waiting.delete(element);
    super.update(type, element, gfx);
  }

  // The toolkit orders each parent's children by their graphics' places.
  updateContainments(elements: ElementLike[]): void {
    this.putBack();
    super.updateContainments(elements);
  }

  /** Runs `step` (an undo or a redo) with drawing held until it ends. */
  heldWhile(step: () => void): void {
    this.holding = true;
    try {
      step();
    } finally {
      this.drawWaiting();
    }
  }

  private drawWaiting(): void {
    this.holding = false;
    for (const [element, { type, gfx }] of [...this.waiting]) {
      this.waiting.delete(element);
      // Taken away again within the same step, or replaced by other graphics.
      if (this.registry.getGraphics(element) === gfx) super.update(type, element, gfx);
    }
  }

  private takeOut(elements: ElementLike[]): void {
    for (const element of elements) {
      // The root's graphics are the layer itself, which is never redrawn.
      if (!(element as { parent?: unknown }).parent) continue;
      const gfx = this.registry.getGraphics(element);
      const holder = gfx?.parentNode;
      if (!gfx || !holder) continue;
      this.takenOut.push({ gfx, holder, next: gfx.nextSibling });
      holder.removeChild(gfx);
    }
  }

  private putBack(): void {
    const back = this.takenOut;
    this.takenOut = [];
    for (const { gfx, holder, next } of back) {
      holder.insertBefore(gfx, next?.parentNode === holder ? next : holder.firstChild);
    }
  }
}
