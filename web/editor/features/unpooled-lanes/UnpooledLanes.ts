// Other tools draw the lanes of a process that no pool refers to straight
// into the collaboration. The toolkit assumes lanes sit in a pool: it
// creates what is dropped into a lane in the lane's pool, of which there is
// none, and once the last pool is deleted it turns the collaboration into a
// new process and moves everything left into it, the unpooled processes'
// lanes and flow elements too. Here an element dropped into such a lane
// goes beside the lane, into the lane's process; the lanes an element lies
// in are found among the collaboration's lanes, where the toolkit looks for
// them in a pool only; and the collaboration stays as long as it shows
// anything of an unpooled process.
import CommandInterceptor from 'diagram-js/lib/command/CommandInterceptor';
import { is } from 'bpmn-js/lib/util/ModelUtil';
import { collectLanes } from 'bpmn-js/lib/features/modeling/util/LaneUtil';

// Around the toolkit's own behaviour, which sets a lane's pool as parent at 1500.
const BEFORE_POOL_PARENT = 1600;
const AFTER_POOL_PARENT = 1400;
// After the toolkit's behaviour has marked the collaboration for replacement.
const AFTER_COLLABORATION_MARK = 500;

interface Shape {
  id: string;
  type: string;
  x: number;
  y: number;
  width: number;
  height: number;
  parent?: Shape;
  children: Shape[];
  businessObject: any;
}

interface CreateContext {
  shape: Shape;
  parent: Shape | null;
  unpooledLane?: Shape;
}

interface ParentAdopter {
  adopt(element: unknown, parent: unknown): void;
}

const isPooled = (shape: Shape | undefined): boolean =>
  !!shape && (is(shape, 'bpmn:Participant') || isPooled(shape.parent));

/** The process whose lane set holds the lane, through nested lanes. */
function processOfLane(lane: any): any {
  let owner = lane.$parent?.$parent;
  while (owner && is(owner, 'bpmn:Lane')) owner = owner.$parent?.$parent;
  return owner;
}

const showsUnpooledContent = (root: Shape) =>
  root.children.some((child) => child.type !== 'label' && (is(child, 'bpmn:Lane') || is(child, 'bpmn:FlowElement')));

interface LaneRefUpdate {
  flowNode: { id: string };
  add: unknown[];
}

interface LaneRefsContext {
  flowNodeShapes: Shape[];
  laneShapes: Shape[];
  updates?: LaneRefUpdate[];
}

interface Services {
  commandStack: { _getHandler(command: string): any };
  elementRegistry: { get(id: string): Shape | undefined };
  canvas: { getRootElement(): Shape };
}

const holdsCentre = (lane: Shape, shape: Shape) => {
  const x = shape.x + shape.width / 2;
  const y = shape.y + shape.height / 2;
  return x > lane.x && x < lane.x + lane.width && y > lane.y && y < lane.y + lane.height;
};

export default class UnpooledLanes extends (CommandInterceptor as any) {
  static $inject = ['eventBus', 'bpmnUpdater', 'commandStack', 'elementRegistry', 'canvas'];

  constructor(
    eventBus: unknown,
    bpmnUpdater: ParentAdopter,
    commandStack: Services['commandStack'],
    elementRegistry: Services['elementRegistry'],
    canvas: Services['canvas'],
  ) {
    super(eventBus);

    // The toolkit's handler takes precomputed updates as they are.
    this.preExecute('lane.updateRefs', ({ context }: { context: LaneRefsContext }) => {
      const root = canvas.getRootElement();
      if (context.updates || !is(root, 'bpmn:Collaboration')) return;
      const updates: LaneRefUpdate[] = commandStack
        ._getHandler('lane.updateRefs')
        ._computeUpdates(context.flowNodeShapes, context.laneShapes);
      const lanes = collectLanes(root as any) as unknown as Shape[];
      for (const update of updates) {
        const shape = elementRegistry.get(update.flowNode.id);
        if (shape?.parent === root) update.add = lanes.filter((lane) => holdsCentre(lane, shape)).map((lane) => lane.businessObject);
      }
      context.updates = updates;
    });

    this.preExecute('shape.create', BEFORE_POOL_PARENT, ({ context }: { context: CreateContext }) => {
      const { parent, shape } = context;
      if (parent && is(parent, 'bpmn:Lane') && !is(shape, 'bpmn:Lane') && !isPooled(parent)) context.unpooledLane = parent;
    });

    this.preExecute('shape.create', AFTER_POOL_PARENT, ({ context }: { context: CreateContext }) => {
      const lane = context.unpooledLane;
      if (!lane || context.parent) return;
      let container = lane.parent;
      while (container && is(container, 'bpmn:Lane')) container = container.parent;
      context.parent = container ?? null;
      const process = processOfLane(lane.businessObject);
      if (process) bpmnUpdater.adopt(context.shape.businessObject, process);
    });

    this.preExecute(
      'shape.delete',
      AFTER_COLLABORATION_MARK,
      ({ context }: { context: { collaborationRoot?: Shape } }) => {
        const root = context.collaborationRoot;
        if (root && showsUnpooledContent(root)) delete context.collaborationRoot;
      },
    );
  }
}
