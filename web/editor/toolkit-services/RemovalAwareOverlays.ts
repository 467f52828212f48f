// The toolkit's overlays, making no overlay box for an element that is
// being removed. The toolkit's removal (its listener of `shape.remove` and
// `connection.remove`) asks for the element's box through
// `_getOverlayContainer(element)`, which makes one where there is none (a new
// box laid into the page's overlay layer), only to take it out again at once:
// about 80 µs an element, 0.4 s of deleting 5,000 tasks. While the overlays
// answer the removal of an element, asking for that element's box makes
// none; a box the element has is found and taken out as before.
import type Canvas from 'diagram-js/lib/core/Canvas';
import type ElementRegistry from 'diagram-js/lib/core/ElementRegistry';
import type EventBus from 'diagram-js/lib/core/EventBus';
import Overlays, { type OverlaysConfig } from 'diagram-js/lib/features/overlays/Overlays';
import { AFTER_OVERLAYS_REMOVAL, BEFORE_OVERLAYS_REMOVAL } from './priorities';
import { overlaysMethods } from './toolkit-members';

const REMOVALS = ['shape.remove', 'connection.remove'];

export default class RemovalAwareOverlays extends Overlays {
  static $inject = ['config.overlays', 'eventBus', 'canvas', 'elementRegistry'];

  private removing: unknown = null;
  private forgetting = false;

  constructor(config: OverlaysConfig, eventBus: EventBus, canvas: Canvas, elementRegistry: ElementRegistry) {
    super(config, eventBus, canvas, elementRegistry);
    eventBus.on(REMOVALS, BEFORE_OVERLAYS_REMOVAL, ({ element }: { element: unknown }) => {
      this.removing = element;
      // Should a listener between the two fail, the removal it broke off is
      // forgotten once the running work is done.
      if (!this.forgetting) {
        this.forgetting = true;
        queueMicrotask(() => {
          this.removing = null;
          this.forgetting = false;
        });
      }
    });
    eventBus.on(REMOVALS, AFTER_OVERLAYS_REMOVAL, () => {
      this.removing = null;
    });
  }

  _getOverlayContainer(element: unknown, raw?: boolean): unknown {
    return overlaysMethods._getOverlayContainer.call(this, element, raw || (this.removing !== null && element === this.removing));
  }
}
