// After a move or resize the toolkit works out which lanes list each flow
// node. It takes every node out of all its lanes and adds it again, so a
// node that stays in its lane moves to the end of the lane's list, and an
// undo puts the lists back in another order, without the repeats other
// tools write. It also looks for lanes in a pool or process only, not among
// the lanes of a process no pool refers to, which sit in the collaboration.
// Here a node changes only the lanes it leaves or enters, and an undo puts
// back the very lists there were.
import type CommandStack from 'diagram-js/lib/command/CommandStack';
import CommandInterceptor from 'diagram-js/lib/command/CommandInterceptor';
import type EventBus from 'diagram-js/lib/core/EventBus';
import { collectLanes } from 'bpmn-js/lib/features/modeling/util/LaneUtil';
import { is } from 'bpmn-js/lib/util/ModelUtil';
import { commandStackInternals, type LaneRefsHandlerInternals } from '../../toolkit-services/toolkit-members';

interface ModelElement {
  id: string;
  get(name: string): ModelElement[];
}

interface Shape {
  x: number;
  y: number;
  width: number;
  height: number;
  parent?: Shape;
  businessObject: ModelElement;
}

interface LaneRefUpdate {
  flowNode: ModelElement;
  remove: ModelElement[];
  add: ModelElement[];
}

interface LaneRefsContext {
  flowNodeShapes: Shape[];
  laneShapes: Shape[];
  updates?: LaneRefUpdate[];
  listsBefore?: [ModelElement[], ModelElement[]][];
}

interface Services {
  commandStack: CommandStack;
  elementRegistry: { get(id: string): Shape | undefined };
  canvas: { getRootElement(): Shape };
}

const holdsCentre = (lane: Shape, shape: Shape) => {
  const x = shape.x + shape.width / 2;
  const y = shape.y + shape.height / 2;
  return x > lane.x && x < lane.x + lane.width && y > lane.y && y < lane.y + lane.height;
};

export default class LaneRefs extends CommandInterceptor {
  static $inject = ['eventBus', 'commandStack', 'elementRegistry', 'canvas'];

  constructor(
    eventBus: EventBus,
    commandStack: Services['commandStack'],
    elementRegistry: Services['elementRegistry'],
    canvas: Services['canvas'],
  ) {
    super(eventBus);

    // The toolkit's handler takes precomputed updates as they are.
    this.preExecute('lane.updateRefs', ({ context }: { context: LaneRefsContext }) => {
      if (context.updates) return;
      const handler = commandStackInternals(commandStack)._getHandler('lane.updateRefs') as LaneRefsHandlerInternals<LaneRefUpdate>;
      const updates = handler._computeUpdates(context.flowNodeShapes, context.laneShapes);
      const root = canvas.getRootElement();
      const rootLanes = is(root, 'bpmn:Collaboration') ? (collectLanes(root as any) as unknown as Shape[]) : [];
      for (const update of updates) {
        const shape = elementRegistry.get(update.flowNode.id);
        if (rootLanes.length > 0 && shape?.parent === root) {
          update.add = rootLanes.filter((lane) => holdsCentre(lane, shape)).map((lane) => lane.businessObject);
        }
        // A lane's list may name what is no flow node; such an entry has no lanes.
        const now: ModelElement[] = update.flowNode.get('lanes') ?? [];
        const wanted = update.add;
        update.remove = now.filter((lane) => !wanted.includes(lane));
        update.add = wanted.filter((lane) => !now.includes(lane));
      }
      context.updates = updates.filter((update) => update.remove.length > 0 || update.add.length > 0);
      const lists = new Set<ModelElement[]>();
      for (const { flowNode, remove, add } of context.updates) {
        lists.add(flowNode.get('lanes'));
        for (const lane of [...remove, ...add]) lists.add(lane.get('flowNodeRef'));
      }
      context.listsBefore = [...lists].map((list) => [list, [...list]]);
    });

    this.reverted('lane.updateRefs', ({ context }: { context: LaneRefsContext }) => {
      for (const [list, before] of context.listsBefore ?? []) list.splice(0, list.length, ...before);
    });
  }
}
