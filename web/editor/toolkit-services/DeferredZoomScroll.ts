// The toolkit's scroll by the mouse wheel, made of the canvas's steps that
// wait for their rest (`DeferredScrollCanvas.step`).
import type EventBus from 'diagram-js/lib/core/EventBus';
import ZoomScroll from 'diagram-js/lib/navigation/zoomscroll/ZoomScroll';
import type { ScrollDelta } from 'diagram-js/lib/util/Types';
import type DeferredScrollCanvas from './DeferredScrollCanvas';

export default class DeferredZoomScroll extends ZoomScroll {
  static $inject = ['config.zoomScroll', 'eventBus', 'canvas'];

  private readonly steppedCanvas: DeferredScrollCanvas;

  constructor(config: { enabled?: boolean; scale?: number }, eventBus: EventBus, canvas: DeferredScrollCanvas) {
    super(config, eventBus, canvas);
    this.steppedCanvas = canvas;
  }

  scroll(delta: ScrollDelta): void {
    this.steppedCanvas.step(delta as { dx: number; dy: number });
  }
}
