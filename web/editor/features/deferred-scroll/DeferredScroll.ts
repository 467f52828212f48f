// The toolkit scrolls by changing the transform of the group that holds the
// diagram, and for any change of that transform this engine takes the
// metrics of every text below it anew and lays them all out again: at 5,000
// tasks one step of the mouse wheel, or one move of the pointer that drags
// the canvas, held the window for half a second, a flick of the wheel for
// seconds. Here those steps move the canvas's SVG and the context pads on
// the screen instead, which the engine only paints; the scroll itself is
// made once, when the steps have rested, or before anything reads or
// changes the view. The move comes off in the same step as the scroll puts
// the diagram where it showed, so no frame shows it twice.
//
// So that a move shows what lies beyond the view, the SVG reaches past the
// view by a margin on every side (the container clips it, and it is never
// scrolled), and the diagram is shifted back by that margin within it. The
// SVG keeps its own clip: painting outside its box would have the engine
// paint the whole diagram at every change of any element.

interface ScrollDelta {
  dx: number;
  dy: number;
}

interface CanvasLike {
  _svg: SVGSVGElement;
  _viewport: SVGGElement;
  getContainer(): HTMLElement;
  scroll(delta?: Partial<ScrollDelta>): unknown;
  [method: string]: any;
}

interface ZoomScrollLike {
  scroll(delta: ScrollDelta): void;
}

interface MoveCanvasLike {
  isActive(): boolean;
}

interface EventBusLike {
  on(event: string | string[], priority: number, listener: () => void): void;
  fire(event: string): unknown;
}

const SVG_NS = 'http://www.w3.org/2000/svg';

// How long the steps rest before they become the view's scroll.
export const SCROLL_REST_MS = 150;
// How far the SVG reaches past each side of the view, in pixels; steps that
// would move it further make the scroll first.
const VIEW_MARGIN = 1000;
const MARGIN_CLASS = 'kiv-view-margin';

// The canvas's ways to read or change the view: each makes the pending
// scroll first, so that it sees the view the user sees.
const VIEW_METHODS = ['viewbox', 'zoom', 'scrollToElement', 'getAbsoluteBBox', 'setRootElement', 'resized'];

// What moves with the view beside the SVG. The overlays hide while the view
// changes, as they do during the toolkit's own scroll.
const FOLLOWING = '.djs-context-pad-parent';

const FIRST = 10000;
const AT_REST = 'translate(0px, 0px)';

/** The view's own matrix: the viewport's transform, without the margin around it. */
function ownMatrix(svg: SVGSVGElement, viewport: SVGGElement): DOMMatrix {
  const own = svg.createSVGMatrix();
  const consolidated = viewport.transform.baseVal.consolidate();
  return consolidated ? own.multiply(consolidated.matrix) : own;
}

export default class DeferredScroll {
  static $inject = ['canvas', 'zoomScroll', 'moveCanvas', 'eventBus'];

  private pending: ScrollDelta | null = null;
  private timer: ReturnType<typeof setTimeout> | undefined;
  private readonly canvas: CanvasLike;
  private readonly moveCanvas: MoveCanvasLike;
  private readonly eventBus: EventBusLike;
  private readonly scrollView: (delta?: Partial<ScrollDelta>) => unknown;

  constructor(canvas: CanvasLike, zoomScroll: ZoomScrollLike, moveCanvas: MoveCanvasLike, eventBus: EventBusLike) {
    this.canvas = canvas;
    this.moveCanvas = moveCanvas;
    this.eventBus = eventBus;
    this.scrollView = canvas.scroll.bind(canvas);
    this.frameView();
    for (const name of VIEW_METHODS) {
      const method = canvas[name];
      if (typeof method !== 'function') continue;
      canvas[name] = (...args: unknown[]) => {
        this.settle();
        return method.apply(canvas, args);
      };
    }
    // A drag of the canvas scrolls at each move of the pointer, and reads
    // nothing else of the view in between.
    canvas.scroll = (delta?: Partial<ScrollDelta>) => {
      if (delta && moveCanvas.isActive()) {
        this.step({ dx: delta.dx ?? 0, dy: delta.dy ?? 0 });
        return undefined;
      }
      this.settle();
      return this.scrollView(delta);
    };
    zoomScroll.scroll = (delta) => this.step(delta);
    eventBus.on('diagram.clear', FIRST, () => this.settle());
    eventBus.on('diagram.destroy', FIRST, () => this.drop());
  }

  /** One step of the wheel or of a drag: the view moves by `delta` on the screen. */
  step({ dx, dy }: ScrollDelta): void {
    if (!Number.isFinite(dx) || !Number.isFinite(dy) || (dx === 0 && dy === 0)) return;
    const reach = this.pending ? Math.max(Math.abs(this.pending.dx + dx), Math.abs(this.pending.dy + dy)) : 0;
    if (reach > VIEW_MARGIN) this.settle();
    if (!this.pending) {
      this.pending = { dx: 0, dy: 0 };
      // What closes or hides while the view changes does so now: a label
      // being edited is finished, a popup menu closes, overlays hide.
      this.eventBus.fire('canvas.viewbox.changing');
    }
    this.pending.dx += dx;
    this.pending.dy += dy;
    this.translate(`translate(${this.pending.dx}px, ${this.pending.dy}px)`);
    this.restartRest();
  }

  // A drag of the canvas scrolls when the pointer is released: a timer
  // that ran out while the engine was busy would fire before the pointer's
  // next move, and the drag would scroll, and lay the diagram out, at most
  // moves.
  private restartRest(): void {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => (this.moveCanvas.isActive() ? this.restartRest() : this.settle()), SCROLL_REST_MS);
  }

  /** Makes the pending steps the view's scroll. */
  settle(): void {
    const pending = this.pending;
    if (!pending) return;
    this.drop();
    this.scrollView(pending);
  }

  private drop(): void {
    clearTimeout(this.timer);
    this.timer = undefined;
    if (!this.pending) return;
    this.pending = null;
    this.translate(AT_REST);
  }

  private translate(transform: string): void {
    this.canvas._svg.style.transform = transform;
    for (const node of this.canvas.getContainer().querySelectorAll<HTMLElement>(`:scope > ${FOLLOWING}`)) {
      node.style.transform = transform === AT_REST ? '' : transform;
    }
  }

  // The SVG over the view and the margin around it, the diagram shifted
  // back into the view. The SVG always has a transform: from none to a
  // translation this engine would lay every text out again, from one
  // translation to another it only paints. The container clips without
  // being a scroll box, so that nothing (a focused field) scrolls it.
  private frameView(): void {
    const { _svg: svg, _viewport: viewport } = this.canvas;
    Object.assign(svg.style, {
      position: 'absolute',
      left: `${-VIEW_MARGIN}px`,
      top: `${-VIEW_MARGIN}px`,
      width: `calc(100% + ${2 * VIEW_MARGIN}px)`,
      height: `calc(100% + ${2 * VIEW_MARGIN}px)`,
      transform: AT_REST,
    });
    this.canvas.getContainer().style.overflow = 'clip';
    const margin = document.createElementNS(SVG_NS, 'g');
    margin.setAttribute('class', MARGIN_CLASS);
    margin.setAttribute('transform', `translate(${VIEW_MARGIN} ${VIEW_MARGIN})`);
    viewport.replaceWith(margin);
    margin.append(viewport);
    // The toolkit reads the view's matrix as the viewport's CTM, which now
    // holds the margin's shift too.
    viewport.getCTM = () => ownMatrix(svg, viewport);
  }
}
