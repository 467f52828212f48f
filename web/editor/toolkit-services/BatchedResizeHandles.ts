// The toolkit's resize handles, put on once per change notice: for every
// selected element that changes, the toolkit takes the handles off and puts
// them on that element. While a change notice runs they wait, and what the
// last change asked for is done once after the notice: the same handles as
// before.
import type Canvas from 'diagram-js/lib/core/Canvas';
import type EventBus from 'diagram-js/lib/core/EventBus';
import type { Element } from 'diagram-js/lib/model/Types';
import type Resize from 'diagram-js/lib/features/resize/Resize';
import ResizeHandles from 'diagram-js/lib/features/resize/ResizeHandles';
import type Selection from 'diagram-js/lib/features/selection/Selection';
import { ChangeNoticeHold } from './change-batch';

export default class BatchedResizeHandles extends ResizeHandles {
  static $inject = ['eventBus', 'canvas', 'selection', 'resize'];

  private readonly notice: ChangeNoticeHold;
  private resizersRemoved = false;
  private resizerFor: Element | null = null;

  constructor(eventBus: EventBus, canvas: Canvas, selection: Selection, resize: Resize) {
    super(eventBus, canvas, selection, resize);
    this.notice = new ChangeNoticeHold(eventBus, () => {
      const { resizersRemoved, resizerFor } = this;
      this.resizersRemoved = false;
      this.resizerFor = null;
      if (resizersRemoved) super.removeResizers();
      if (resizerFor) super.addResizer(resizerFor);
    });
  }

  removeResizers(): void {
    if (!this.notice.holding) return super.removeResizers();
    this.resizersRemoved = true;
    this.resizerFor = null;
  }

  addResizer(element: Element): void {
    if (this.notice.holding) this.resizerFor = element;
    else super.addResizer(element);
  }
}
