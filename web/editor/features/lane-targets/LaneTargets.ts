// A drag never drops a flow node into a lane: the toolkit's hover fix makes
// the lanes' pool (or process) the target, and the lanes the node lies in
// are worked out from where it lands. A move or create through the modeling
// service takes the lane it is given as the new parent, which leaves the
// node in a parent that cannot hold it; its undo then finds it in no lane.
// Here those commands retarget a lane to what holds the lanes, as a drag
// does.
import CommandInterceptor from 'diagram-js/lib/command/CommandInterceptor';
import type EventBus from 'diagram-js/lib/core/EventBus';
import { is, isAny } from 'bpmn-js/lib/util/ModelUtil';
import { BEFORE_COMMAND_BEHAVIOURS } from '../../toolkit-services/priorities';

interface Shape {
  type: string;
  parent?: Shape;
}

interface MoveContext {
  shapes?: Shape[];
  shape?: Shape;
  newParent?: Shape;
}


const movesLanes = (shapes: Shape[]) => shapes.some((shape) => isAny(shape, ['bpmn:Lane', 'bpmn:Participant']));

/** What holds the lane: its pool or process, or the root for lanes no pool holds. */
export function lanesHolder(lane: Shape): Shape | undefined {
  let holder = lane.parent;
  while (holder && is(holder, 'bpmn:Lane')) holder = holder.parent;
  return holder;
}

export default class LaneTargets extends CommandInterceptor {
  static $inject = ['eventBus'];

  constructor(eventBus: EventBus) {
    super(eventBus);
    // Before every other behaviour, so that they all see the retargeted parent.
    this.preExecute(['elements.move', 'shape.move'], BEFORE_COMMAND_BEHAVIOURS, ({ context }: { context: MoveContext }) => {
      const { newParent } = context;
      const moved = context.shapes ?? (context.shape ? [context.shape] : []);
      if (!newParent || !is(newParent, 'bpmn:Lane') || movesLanes(moved)) return;
      context.newParent = lanesHolder(newParent) ?? newParent;
    });
  }
}
