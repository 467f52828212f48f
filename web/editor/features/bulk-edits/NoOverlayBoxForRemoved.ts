// When an element is removed, the toolkit's overlays ask for the element's
// overlay box in the way that makes one where there is none (a new box laid
// into the page's overlay layer), only to take it out again at once: about
// 80 µs an element, 0.4 s of deleting 5,000 tasks. While the overlays answer
// the removal of an element, asking for that element's box makes none; a box
// the element has is found and taken out as before.

interface OverlaysLike {
  _getOverlayContainer(element: unknown, raw?: boolean): unknown;
}

interface EventBusLike {
  on(events: string[], priority: number, listener: (event: { element: unknown }) => void): void;
}

const REMOVALS = ['shape.remove', 'connection.remove'];
// The toolkit's overlays answer a removal at the default priority, 1000.
const BEFORE_OVERLAYS = 1001;
const AFTER_OVERLAYS = 999;

export default class NoOverlayBoxForRemoved {
  static $inject = ['eventBus', 'overlays'];

  constructor(eventBus: EventBusLike, overlays: OverlaysLike) {
    let removing: unknown = null;
    let forgetting = false;
    // Should a listener between the two fail, the removal it broke off is
    // forgotten once the running work is done.
    const forget = () => {
      removing = null;
      forgetting = false;
    };
    const boxOf = overlays._getOverlayContainer;
    overlays._getOverlayContainer = function (this: OverlaysLike, element, raw) {
      return boxOf.call(this, element, raw || (removing !== null && element === removing));
    };
    eventBus.on(REMOVALS, BEFORE_OVERLAYS, ({ element }) => {
      removing = element;
      if (!forgetting) {
        forgetting = true;
        queueMicrotask(forget);
      }
    });
    eventBus.on(REMOVALS, AFTER_OVERLAYS, () => {
      removing = null;
    });
  }
}
