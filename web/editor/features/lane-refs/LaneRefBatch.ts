// Replaces the toolkit's behaviour that gathers, over a command and the
// commands it starts, the shapes whose lanes need working out, and works
// them out once when the outermost command is done. The toolkit's keeps its
// gathering open when a command fails half-way, so every later command
// works on the failed one's shapes too; this one starts afresh then.
import CommandInterceptor from 'diagram-js/lib/command/CommandInterceptor';
import type EventBus from 'diagram-js/lib/core/EventBus';
import { is } from 'bpmn-js/lib/util/ModelUtil';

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
  flowNodes: unknown[];
  lanes: unknown[];
}

export default class LaneRefBatch extends CommandInterceptor {
  static $inject = ['eventBus', 'modeling'];

  constructor(eventBus: EventBus, modeling: any) {
    super(eventBus);
    let gathering: Gathering | null = null;

    this.preExecute(BRACKETING_COMMANDS, HIGH_PRIORITY, () => {
      gathering ??= { depth: 0, flowNodes: [], lanes: [] };
      gathering.depth++;
    });

    this.preExecute(SHAPE_COMMANDS, ({ context }: { context: { shape?: any } }) => {
      const shape = context.shape;
      if (!gathering || !shape || shape.labelTarget) return;
      if (is(shape, 'bpmn:Lane')) gathering.lanes.push(shape);
      if (is(shape, 'bpmn:FlowNode')) gathering.flowNodes.push(shape);
    });

    this.postExecuted(BRACKETING_COMMANDS, LOW_PRIORITY, () => {
      if (!gathering || --gathering.depth > 0) return;
      const { flowNodes, lanes } = gathering;
      gathering = null;
      modeling.updateLaneRefs(flowNodes, lanes);
    });

    eventBus.on('commandStack.rolledBack', () => {
      gathering = null;
    });
  }
}
