// A change notice (`elements.changed`) tells about one batch of changed
// elements; the toolkit's listeners then redraw each of them in turn.
import type EventBus from 'diagram-js/lib/core/EventBus';
import type { ElementLike } from 'diagram-js/lib/model/Types';
import { AFTER_CHANGE_NOTICE, BEFORE_CHANGE_NOTICE } from './priorities';

/**
 * Holds from before every listener of a change notice to after them all,
 * then calls `release`; should a listener fail and end the notice early,
 * the release comes once the running work is done.
 */
export class ChangeNoticeHold {
  holding = false;

  constructor(eventBus: EventBus, release: () => void, hold?: (elements: ElementLike[]) => void) {
    const end = () => {
      if (!this.holding) return;
      this.holding = false;
      release();
    };
    eventBus.on('elements.changed', BEFORE_CHANGE_NOTICE, ({ elements }: { elements: ElementLike[] }) => {
      this.holding = true;
      hold?.(elements);
      queueMicrotask(end);
    });
    eventBus.on('elements.changed', AFTER_CHANGE_NOTICE, end);
  }
}
