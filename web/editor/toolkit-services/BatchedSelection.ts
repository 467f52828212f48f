// The toolkit's selection, read once per change notice: for every selected
// element that changes, the toolkit's outline reads the whole selection, so
// a move of thousands of selected elements read it thousands of times. While
// a change notice runs, what is read is the selection as first read in it;
// a change of the selection is read anew.
import type Canvas from 'diagram-js/lib/core/Canvas';
import type EventBus from 'diagram-js/lib/core/EventBus';
import Selection from 'diagram-js/lib/features/selection/Selection';
import { ChangeNoticeHold } from './change-batch';
import { BEFORE_SELECTION_LISTENERS } from './priorities';

export default class BatchedSelection extends Selection {
  static $inject = ['eventBus', 'canvas'];

  private readonly notice: ChangeNoticeHold;
  private selectedNow: unknown[] | null = null;

  constructor(eventBus: EventBus, canvas: Canvas) {
    super(eventBus, canvas);
    this.notice = new ChangeNoticeHold(eventBus, () => (this.selectedNow = null));
    eventBus.on('selection.changed', BEFORE_SELECTION_LISTENERS, () => {
      this.selectedNow = null;
    });
  }

  get(): unknown[] {
    return this.notice.holding ? (this.selectedNow ??= super.get()) : super.get();
  }
}
