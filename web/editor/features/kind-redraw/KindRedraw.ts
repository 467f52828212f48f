// Draws a task again as soon as the kind it shows changes in the registry:
// a kind entered for its step type, edited (new colours, icon or name) or
// removed (the task falls back to the plain Task kind). The renderer reads
// the kinds at every draw, but the toolkit draws a shape again only when its
// element changes. Drawing is not an edit: no command, no change notice.
import { taskKind, type KindLookup, type KindSource } from '../../kind-lookup';

interface Shape {
  type: string;
  labelTarget?: unknown;
  businessObject?: { stepType?: string } | null;
}

interface ElementRegistry {
  filter(accept: (element: Shape) => boolean): Shape[];
  getGraphics(element: Shape): SVGElement | undefined;
}

interface GraphicsFactory {
  update(type: 'shape', element: Shape, gfx: SVGElement): void;
}

const isTask = (element: Shape) => element.type === 'bpmn:Task' && !element.labelTarget;
const stepTypeOf = (element: Shape) => element.businessObject?.stepType || '';

export default class KindRedraw {
  static $inject = ['eventBus', 'elementRegistry', 'graphicsFactory', 'kivKindSource'];

  // The kinds the tasks on the canvas were drawn with.
  private drawnWith: KindLookup | undefined;

  constructor(
    eventBus: { on(event: string, listener: () => void): void },
    private readonly elementRegistry: ElementRegistry,
    private readonly graphicsFactory: GraphicsFactory,
    private readonly kinds: KindSource,
  ) {
    this.drawnWith = this.lookup();
    const stop = kinds.watch?.(() => this.kindsChanged());
    eventBus.on('diagram.destroy', () => stop?.());
  }

  private lookup(): KindLookup | undefined {
    try {
      return this.kinds();
    } catch {
      return undefined;
    }
  }

  /** Draws again the tasks whose kind is another since they were drawn. */
  kindsChanged(): void {
    const before = this.drawnWith;
    const after = (this.drawnWith = this.lookup());
    if (after === before) return;
    const kindIn = (lookup: KindLookup | undefined, stepType: string) => (lookup ? taskKind(lookup, stepType) : undefined);
    for (const task of this.elementRegistry.filter(isTask)) {
      const stepType = stepTypeOf(task);
      if (kindIn(before, stepType) === kindIn(after, stepType)) continue;
      const gfx = this.elementRegistry.getGraphics(task);
      if (gfx) this.graphicsFactory.update('shape', task, gfx);
    }
  }
}
