// The toolkit's context pad, placed where the canvas's moved drawing shows
// its element. While the steps of the wheel or of a drag move the drawing
// on the screen, and after them until the view is changed otherwise, the
// pads' block is moved with it by CSS (see the canvas). The toolkit places
// a pad from the element's box on the screen, which holds that move
// already, so the block's move is taken off again here.
import type Canvas from 'diagram-js/lib/core/Canvas';
import type ElementRegistry from 'diagram-js/lib/core/ElementRegistry';
import type EventBus from 'diagram-js/lib/core/EventBus';
import ContextPad from 'diagram-js/lib/features/context-pad/ContextPad';
import type Scheduler from 'diagram-js/lib/features/scheduler/Scheduler';
import type DeferredScrollCanvas from './DeferredScrollCanvas';
import { contextPadMethods, type PadPosition } from './toolkit-members';

export default class FollowingContextPad extends ContextPad {
  static $inject = ['canvas', 'elementRegistry', 'eventBus', 'scheduler'];

  private readonly following: DeferredScrollCanvas;

  constructor(canvas: Canvas, elementRegistry: ElementRegistry, eventBus: EventBus, scheduler: Scheduler) {
    super(canvas, elementRegistry, eventBus, scheduler);
    this.following = canvas as DeferredScrollCanvas;
  }

  _getPosition(target: unknown): PadPosition {
    const position = contextPadMethods._getPosition.call(this, target);
    const { dx, dy } = this.following.followedMove();
    return { ...position, left: position.left - dx, top: position.top - dy };
  }
}
