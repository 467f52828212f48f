// Replaces the toolkit's behaviour that gathers, over a command and the
// commands it starts, the shapes whose lanes need working out, and works
// them out once when the outermost command is done. The toolkit's keeps its
// gathering open when a command fails half-way, so every later command
// works on the failed one's shapes too; this one starts afresh then. It also
// notes where each shape lay when a command first touched it, so that a
// node changes only the lanes whose edge it crossed.
import type CommandStack from 'diagram-js/lib/command/CommandStack';
import CommandInterceptor from 'diagram-js/lib/command/CommandInterceptor';
import type EventBus from 'diagram-js/lib/core/EventBus';
import { is } from 'bpmn-js/lib/util/ModelUtil';
import { placeOf, type PlacedShape, type Places } from './lane-places';

const LOW_PRIORITY = 500;
const HIGH_PRIORITY = 5000;

const SHAPE_COMMANDS = ['shape.create', 'shape.delete', 'shape.move', 'shape.resize'];
const BRACKETING_COMMANDS = [
  ...SHAPE_COMMANDS,
  'spaceTool',
  'lane.add',
  'lane.resize',
  'lane.split',
  'elements.create',
  'elements.delete',
  'elements.move',
];

interface Gathering {
  depth: number;
  flowNodes: PlacedShape[];
  lanes: PlacedShape[];
  places: Places;
}

export default class LaneRefBatch extends CommandInterceptor {
  static $inject = ['eventBus', 'commandStack'];

  constructor(eventBus: EventBus, commandStack: CommandStack) {
    super(eventBus);
    let gathering: Gathering | null = null;

    this.preExecute(BRACKETING_COMMANDS, HIGH_PRIORITY, () => {
      gathering ??= { depth: 0, flowNodes: [], lanes: [], places: new Map() };
      gathering.depth++;
    });

    this.preExecute(SHAPE_COMMANDS, ({ context }: { context: { shape?: PlacedShape & { labelTarget?: unknown } } }) => {
      const shape = context.shape;
      if (!gathering || !shape || shape.labelTarget) return;
      const list = is(shape, 'bpmn:Lane') ? gathering.lanes : is(shape, 'bpmn:FlowNode') ? gathering.flowNodes : undefined;
      if (!list) return;
      list.push(shape);
      if (!gathering.places.has(shape)) gathering.places.set(shape, placeOf(shape));
    });

    this.postExecuted(BRACKETING_COMMANDS, LOW_PRIORITY, () => {
      if (!gathering || --gathering.depth > 0) return;
      const { flowNodes, lanes, places } = gathering;
      gathering = null;
      // As the toolkit's `modeling.updateLaneRefs`, with the earlier places.
      commandStack.execute('lane.updateRefs', { flowNodeShapes: flowNodes, laneShapes: lanes, places });
    });

    eventBus.on('commandStack.rolledBack', () => {
      gathering = null;
    });
  }
}
