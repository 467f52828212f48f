// The toolkit's canvas, whose scroll by steps of the wheel and drags moves
// what is painted, and leaves it moved until the view is changed otherwise.
//
// The toolkit scrolls by changing the transform of the group that holds the
// diagram, and for any change of that transform this engine takes the
// metrics of every text below it anew and lays them all out again: at 5,000
// tasks one step of the mouse wheel, or one move of the pointer that drags
// the canvas, held the window for half a second, a flick of the wheel for
// seconds. Here those steps (`step`) move the canvas's SVG and the context
// pads on the screen instead, which the engine only paints. The view the
// toolkit reads is that transform with the SVG's move (`viewbox`, `scroll`,
// the viewport's CTM), so once the steps rest only those who show things
// over the view are told. The move becomes the group's transform only when
// the view is changed otherwise (a zoom, a scroll that is not a step, a new
// root), in the same step as that change, which lays the texts out anyway,
// or when the steps would move the SVG further than its margin.
//
// So that a move shows what lies beyond the view, the SVG reaches past the
// view by a margin on every side (the container clips it, and it is never
// scrolled), and the diagram is shifted back by that margin within it. The
// SVG keeps its own clip: painting outside its box would have the engine
// paint the whole diagram at every change of any element.
import Canvas, { type CanvasConfig } from 'diagram-js/lib/core/Canvas';
import type ElementRegistry from 'diagram-js/lib/core/ElementRegistry';
import type EventBus from 'diagram-js/lib/core/EventBus';
import type GraphicsFactory from 'diagram-js/lib/core/GraphicsFactory';
import type MoveCanvas from 'diagram-js/lib/navigation/movecanvas/MoveCanvas';
import type { ScrollDelta } from 'diagram-js/lib/util/Types';
import type { Injector } from 'didi';
import { BEFORE_DIAGRAM_CLEAR } from './priorities';
import { canvasInternals } from './toolkit-members';

interface Step {
  dx: number;
  dy: number;
}

const SVG_NS = 'http://www.w3.org/2000/svg';

// How long the steps rest before those who show things over the view are told.
export const SCROLL_REST_MS = 150;
// How far the SVG reaches past each side of the view, in pixels; steps that
// would move it further make the move the view's transform first.
const VIEW_MARGIN = 1000;
const MARGIN_CLASS = 'kiv-view-margin';

// What moves with the view beside the SVG. The overlays hide while the view
// changes, as they do during the toolkit's own scroll.
const FOLLOWING = '.djs-context-pad-parent';

const translation = ({ dx, dy }: Step) => `translate(${dx}px, ${dy}px)`;

/** The view's own matrix: the SVG's move and the viewport's transform, without the margin around it. */
function ownMatrix(svg: SVGSVGElement, viewport: SVGGElement, moved: Step | null): DOMMatrix {
  let own = svg.createSVGMatrix();
  if (moved) own = own.translate(moved.dx, moved.dy);
  const consolidated = viewport.transform.baseVal.consolidate();
  return consolidated ? own.multiply(consolidated.matrix) : own;
}

const SAME_PLACE: Step = { dx: 0, dy: 0 };

export default class DeferredScrollCanvas extends Canvas {
  static $inject = ['config.canvas', 'eventBus', 'graphicsFactory', 'elementRegistry', 'injector'];

  // How far the SVG, and with it the context pads' block, is moved on the
  // screen, not yet the view's transform.
  private pending: Step | null = null;
  // Steps came since those who show things over the view were last told.
  private stepping = false;
  private timer: ReturnType<typeof setTimeout> | undefined;
  private readonly bus: EventBus;
  private readonly services: Injector;

  constructor(config: CanvasConfig | null, eventBus: EventBus, graphicsFactory: GraphicsFactory, elementRegistry: ElementRegistry, injector: Injector) {
    super(config, eventBus, graphicsFactory, elementRegistry);
    this.bus = eventBus;
    this.services = injector;
    this.frameView();
    eventBus.on('diagram.clear', BEFORE_DIAGRAM_CLEAR, () => this.settle());
    eventBus.on('diagram.destroy', BEFORE_DIAGRAM_CLEAR, () => this.drop());
  }

  // The canvas's ways to read the view see the SVG's move in it; its ways
  // to change the view make the move the view's transform first.

  viewbox(box?: Parameters<Canvas['viewbox']>[0]): ReturnType<Canvas['viewbox']> {
    if (box) {
      this.settle();
      return super.viewbox(box);
    }
    const view = super.viewbox(box);
    const moved = this.pending;
    // The toolkit hands out its cached box itself: a copy carries the move.
    return moved ? { ...view, x: view.x - moved.dx / view.scale, y: view.y - moved.dy / view.scale } : view;
  }

  zoom(...args: Parameters<Canvas['zoom']>): ReturnType<Canvas['zoom']> {
    // Without a scale it only reads the view's scale, which a move leaves.
    if (args[0]) this.settle();
    return super.zoom(...args);
  }

  scrollToElement(...args: Parameters<Canvas['scrollToElement']>): void {
    this.settle();
    super.scrollToElement(...args);
  }

  setRootElement(...args: Parameters<Canvas['setRootElement']>): ReturnType<Canvas['setRootElement']> {
    this.settle();
    return super.setRootElement(...args);
  }

  resized(): void {
    this.settle();
    super.resized();
  }

  // A drag of the canvas scrolls at each move of the pointer, and reads
  // nothing else of the view in between. Without a delta the toolkit reads
  // the view's matrix, which holds the move.
  scroll(delta?: ScrollDelta): ReturnType<Canvas['scroll']> {
    if (delta && this.moveCanvas()?.isActive()) {
      this.step({ dx: delta.dx ?? 0, dy: delta.dy ?? 0 });
      return undefined as unknown as ReturnType<Canvas['scroll']>;
    }
    if (delta) this.settle();
    return super.scroll(delta);
  }

  /** One step of the wheel or of a drag: the view moves by `delta` on the screen. */
  step({ dx, dy }: Step): void {
    if (!Number.isFinite(dx) || !Number.isFinite(dy) || (dx === 0 && dy === 0)) return;
    const reach = this.pending ? Math.max(Math.abs(this.pending.dx + dx), Math.abs(this.pending.dy + dy)) : 0;
    if (reach > VIEW_MARGIN) this.settle();
    if (!this.stepping) {
      this.stepping = true;
      // What closes or hides while the view changes does so now: a label
      // being edited is finished, a popup menu closes, overlays hide.
      this.bus.fire('canvas.viewbox.changing');
    }
    const moved = this.pending ?? { dx: 0, dy: 0 };
    this.pending = { dx: moved.dx + dx, dy: moved.dy + dy };
    this.translate();
    this.restartRest();
  }

  /** Makes the SVG's move the view's transform. */
  settle(): void {
    const pending = this.pending;
    if (!pending) return;
    this.drop();
    super.scroll(pending);
  }

  // Asked for when used: the canvas is made before what drags it.
  private moveCanvas(): MoveCanvas | undefined {
    return this.services.get<MoveCanvas>('moveCanvas', false);
  }

  // The steps of a drag rest when the pointer is released: a timer that
  // ran out while the engine was busy would fire before the pointer's next
  // move, and the overlays would be laid out again at most moves.
  private restartRest(): void {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => (this.moveCanvas()?.isActive() ? this.restartRest() : this.rest()), SCROLL_REST_MS);
  }

  // The steps rest: overlays, context pads and tooltips are placed anew over
  // the view the move shows, as after the toolkit's own scroll.
  private rest(): void {
    this.timer = undefined;
    this.stepping = false;
    this.bus.fire('canvas.viewbox.changed', { viewbox: this.viewbox() });
  }

  private drop(): void {
    clearTimeout(this.timer);
    this.timer = undefined;
    this.stepping = false;
    if (!this.pending) return;
    this.pending = null;
    this.translate();
  }

  /** How far the context pads' block is moved by CSS with the SVG. */
  followedMove(): Step {
    return this.pending ?? SAME_PLACE;
  }

  private translate(): void {
    const moved = this.followedMove();
    canvasInternals(this)._svg.style.transform = translation(moved);
    for (const node of this.getContainer().querySelectorAll<HTMLElement>(`:scope > ${FOLLOWING}`)) {
      node.style.transform = this.pending ? translation(moved) : '';
    }
  }

  // The SVG over the view and the margin around it, the diagram shifted
  // back into the view. The SVG always has a transform: from none to a
  // translation this engine would lay every text out again, from one
  // translation to another it only paints. The container clips without
  // being a scroll box, so that nothing (a focused field) scrolls it.
  private frameView(): void {
    const { _svg: svg, _viewport: viewport } = canvasInternals(this);
    Object.assign(svg.style, {
      position: 'absolute',
      left: `${-VIEW_MARGIN}px`,
      top: `${-VIEW_MARGIN}px`,
      width: `calc(100% + ${2 * VIEW_MARGIN}px)`,
      height: `calc(100% + ${2 * VIEW_MARGIN}px)`,
      transform: translation(SAME_PLACE),
    });
    this.getContainer().style.overflow = 'clip';
    const margin = document.createElementNS(SVG_NS, 'g');
    margin.setAttribute('class', MARGIN_CLASS);
    margin.setAttribute('transform', `translate(${VIEW_MARGIN} ${VIEW_MARGIN})`);
    viewport.replaceWith(margin);
    margin.append(viewport);
    // The toolkit reads the view's matrix as the viewport's CTM (in `scroll`
    // and `_setZoom`): here the SVG's move and the viewport's transform,
    // without the margin's shift. The viewport is the page's SVG group that
    // this canvas made, not a toolkit object.
    viewport.getCTM = () => ownMatrix(svg, viewport, this.pending);
  }
}
