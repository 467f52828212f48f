// Other tools draw the lanes of a process that no pool refers to straight
// into the collaboration. The toolkit assumes lanes sit in a pool: it
// creates what is dropped into a lane in the lane's pool, of which there is
// none, and once the last pool is deleted it turns the collaboration into a
// new process and moves everything left into it, the unpooled processes'
// lanes and flow elements too. Here an element dropped into such a lane
// goes beside the lane, into the lane's process, and the collaboration stays
// as long as it shows anything of an unpooled process. An element that
// replaces one of such a process (a change of type) belongs to the process
// that held the one it replaces. (The lanes a node lies in are found by the
// lane-refs behaviour.)
import CommandInterceptor from 'diagram-js/lib/command/CommandInterceptor';
import type EventBus from 'diagram-js/lib/core/EventBus';
import type { AnyModdleElement, ModdleElement } from 'moddle';
import { is } from 'bpmn-js/lib/util/ModelUtil';

// Around the toolkit's own behaviour, which sets a lane's pool as parent at 1500.
const BEFORE_POOL_PARENT = 1600;
const AFTER_POOL_PARENT = 1400;
// After the toolkit's behaviour has marked the collaboration for replacement.
const AFTER_COLLABORATION_MARK = 500;

interface Shape {
  type: string;
  parent?: Shape;
  children: Shape[];
  businessObject: ModdleElement;
}

interface CreateContext {
  shape: Shape;
  parent: Shape | null;
  unpooledLane?: Shape;
}

interface ReplaceContext {
  oldShape: Shape;
  newData: { businessObject?: ModdleElement };
}

interface ParentAdopter {
  adopt(element: unknown, parent: unknown): void;
}

const isPooled = (shape: Shape | undefined): boolean =>
  !!shape && (is(shape, 'bpmn:Participant') || isPooled(shape.parent));

/** The process whose lane set holds the lane, through nested lanes. */
function processOfLane(lane: ModdleElement): ModdleElement | AnyModdleElement | undefined {
  let owner = lane.$parent?.$parent;
  while (owner && is(owner, 'bpmn:Lane')) owner = owner.$parent?.$parent;
  return owner;
}

const showsUnpooledContent = (root: Shape) =>
  root.children.some((child) => child.type !== 'label' && (is(child, 'bpmn:Lane') || is(child, 'bpmn:FlowElement')));

export default class UnpooledLanes extends CommandInterceptor {
  static $inject = ['eventBus', 'bpmnUpdater'];

  constructor(eventBus: EventBus, bpmnUpdater: ParentAdopter) {
    super(eventBus);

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

    this.preExecute('shape.replace', ({ context }: { context: ReplaceContext }) => {
      const { oldShape, newData } = context;
      const home = oldShape.businessObject?.$parent;
      if (newData.businessObject && home && !isPooled(oldShape.parent)) bpmnUpdater.adopt(newData.businessObject, home);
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
