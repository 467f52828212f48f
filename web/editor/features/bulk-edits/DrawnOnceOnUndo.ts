// An undo or redo that brings elements back draws each of them when the
// canvas adds it, and again when the step's change notice redraws every
// changed element: undoing the removal of thousands of tasks drew them all
// twice. While an undo or redo runs, drawing waits; the change notice draws
// the changed elements once, and whatever it did not draw is drawn as the
// undo or redo ends, so every element ends up drawn as it is then.
type ElementType = 'shape' | 'connection';

interface GraphicsFactoryLike {
  update(type: ElementType, element: unknown, gfx: unknown): void;
}

interface CommandStackLike {
  undo(): void;
  redo(): void;
}

interface ElementRegistryLike {
  getGraphics(element: unknown): unknown;
}

interface EventBusLike {
  on(event: string, priority: number, listener: () => void): void;
}

const FIRST = 100000;

interface Waiting {
  type: ElementType;
  gfx: unknown;
}

export default class DrawnOnceOnUndo {
  static $inject = ['eventBus', 'graphicsFactory', 'commandStack', 'elementRegistry'];

  constructor(eventBus: EventBusLike, graphicsFactory: GraphicsFactoryLike, commandStack: CommandStackLike, elementRegistry: ElementRegistryLike) {
    const draw = graphicsFactory.update.bind(graphicsFactory);
    let holding = false;
    // By element, in the order in which they first asked to be drawn.
    const waiting = new Map<unknown, Waiting>();

    graphicsFactory.update = (type, element, gfx) => {
      if (holding) {
        waiting.set(element, { type, gfx });
        return;
      }
      waiting.delete(element);
      draw(type, element, gfx);
    };

    const drawWaiting = () => {
      holding = false;
      for (const [element, { type, gfx }] of [...waiting]) {
        waiting.delete(element);
        // Taken away again within the same step, or replaced by other graphics.
        if (elementRegistry.getGraphics(element) === gfx) draw(type, element, gfx);
      }
    };

    const heldWhile = (step: () => void) => () => {
      holding = true;
      try {
        step();
      } finally {
        drawWaiting();
      }
    };
    commandStack.undo = heldWhile(commandStack.undo.bind(commandStack));
    commandStack.redo = heldWhile(commandStack.redo.bind(commandStack));

    // The change notice comes at the end of the step: from here on each
    // redraw happens at once and takes its element off the waiting list.
    eventBus.on('elements.changed', FIRST, () => {
      holding = false;
    });
  }
}
