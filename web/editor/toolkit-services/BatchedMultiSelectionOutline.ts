// The toolkit's outline around a selection of many elements, drawn once per
// change notice: for every selected element that changes, the toolkit draws
// the outline around the whole selection anew, so a move of thousands of
// selected elements cost time in the square of their number. While a change
// notice runs the outline waits, and what the last change asked for is drawn
// once after the notice: the same outline as before.
import type Canvas from 'diagram-js/lib/core/Canvas';
import type EventBus from 'diagram-js/lib/core/EventBus';
import MultiSelectionOutline from 'diagram-js/lib/features/outline/MultiSelectionOutline';
import type Selection from 'diagram-js/lib/features/selection/Selection';
import { ChangeNoticeHold } from './change-batch';
import { outlineMethods } from './toolkit-members';

export default class BatchedMultiSelectionOutline extends MultiSelectionOutline {
  static $inject = ['eventBus', 'canvas', 'selection'];

  private readonly notice: ChangeNoticeHold;
  private outlineFor: unknown[] | null = null;

  constructor(eventBus: EventBus, canvas: Canvas, selection: Selection) {
    super(eventBus, canvas, selection);
    this.notice = new ChangeNoticeHold(eventBus, () => {
      const elements = this.outlineFor;
      this.outlineFor = null;
      if (elements) outlineMethods._updateMultiSelectionOutline.call(this, elements);
    });
  }

  _updateMultiSelectionOutline(elements: unknown[]): void {
    if (this.notice.holding) this.outlineFor = elements;
    else outlineMethods._updateMultiSelectionOutline.call(this, elements);
  }
}
