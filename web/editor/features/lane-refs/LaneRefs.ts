// After a move or resize the toolkit works out which lanes list each flow
// node. It takes every node out of all its lanes and adds it to the lanes
// its centre lies in, and when a lane changed (as when a move makes the pool
// grow) it does so for every node of the pool. So a node that stays in its
// lane moves to the end of the lane's list, an undo puts the lists back in
// another order, and in files whose lanes do not hold the nodes they list a
// move empties them, though no listed node left a lane. It also looks for
// lanes in a pool or process only, not among the lanes of a process no pool
// refers to, which sit in the collaboration. Here a node changes only the
// lanes whose edge it crossed (see lane-places), and an undo puts back the
// very lists there were.
import CommandInterceptor from 'diagram-js/lib/command/CommandInterceptor';
import type EventBus from 'diagram-js/lib/core/EventBus';
import { is } from 'bpmn-js/lib/util/ModelUtil';
import type { ModdleElement } from 'moddle';
import { LaneIndex, lanesCrossed, lanesHolder, lanesNow, type PlacedShape, type Places } from './lane-places';

interface LaneRefUpdate {
  flowNode: ModdleElement;
  remove: ModdleElement[];
  add: ModdleElement[];
}

interface LaneRefsContext {
  flowNodeShapes: PlacedShape[];
  laneShapes: PlacedShape[];
  /** Where the shapes the commands touched lay before; absent, every node belongs to the lanes it lies in. */
  places?: Places;
  updates?: LaneRefUpdate[];
  listsBefore?: [ModdleElement[], ModdleElement[]][];
}

const isFlowNode = (shape: PlacedShape) => is(shape, 'bpmn:FlowNode') && !(shape as { labelTarget?: unknown }).labelTarget;

/** The nodes to work out: those the commands touched, and every node beside a lane that changed. */
function nodesToUpdate({ flowNodeShapes, laneShapes, places }: LaneRefsContext): PlacedShape[] {
  const nodes = new Set<PlacedShape>();
  for (const lane of laneShapes) {
    const holder = lanesHolder(lane.parent ?? places?.get(lane)?.parent);
    for (const child of holder?.children ?? []) if (isFlowNode(child)) nodes.add(child);
  }
  for (const node of flowNodeShapes) nodes.add(node);
  return [...nodes];
}

function updateOf(node: PlacedShape, places: Places | undefined, index: LaneIndex): LaneRefUpdate {
  const flowNode: ModdleElement = node.businessObject;
  const listed: ModdleElement[] = flowNode.get('lanes') ?? [];
  const crossed = places && lanesCrossed(node, places, index);
  const wanted: ModdleElement[] = lanesNow(node, index).map((lane) => lane.businessObject);
  if (crossed) {
    const left = crossed.left.map((lane) => lane.businessObject);
    const entered = crossed.entered.map((lane) => lane.businessObject);
    // A node put into a lane no longer belongs to listed lanes it does not lie in.
    const leaves = (lane: ModdleElement) => left.includes(lane) || (entered.length > 0 && !wanted.includes(lane));
    return { flowNode, remove: listed.filter(leaves), add: entered.filter((lane) => !listed.includes(lane)) };
  }
  return {
    flowNode,
    remove: listed.filter((lane) => !wanted.includes(lane)),
    add: wanted.filter((lane) => !listed.includes(lane)),
  };
}

export default class LaneRefs extends CommandInterceptor {
  static $inject = ['eventBus'];

  constructor(eventBus: EventBus) {
    super(eventBus);

    // The toolkit's handler takes precomputed updates as they are.
    this.preExecute('lane.updateRefs', ({ context }: { context: LaneRefsContext }) => {
      if (context.updates) return;
      const index = new LaneIndex(context.places);
      const updates = nodesToUpdate(context).map((node) => updateOf(node, context.places, index));
      // A deleted lane leaves the lists of every node it listed.
      for (const lane of context.laneShapes) {
        if (lane.parent) continue;
        for (const flowNode of lane.businessObject.get('flowNodeRef') as ModdleElement[]) {
          updates.push({ flowNode, remove: [lane.businessObject], add: [] });
        }
      }
      context.updates = updates.filter((update) => update.remove.length > 0 || update.add.length > 0);
      const lists = new Set<ModdleElement[]>();
      for (const { flowNode, remove, add } of context.updates) {
        // A lane's list may name what is no flow node; such an entry has no lanes.
        const lanes: ModdleElement[] | undefined = flowNode.get('lanes');
        if (lanes) lists.add(lanes);
        for (const lane of [...remove, ...add]) lists.add(lane.get<ModdleElement[]>('flowNodeRef'));
      }
      context.listsBefore = [...lists].map((list) => [list, [...list]]);
    });

    this.reverted('lane.updateRefs', ({ context }: { context: LaneRefsContext }) => {
      for (const [list, before] of context.listsBefore ?? []) list.splice(0, list.length, ...before);
    });
  }
}
