// After a move the toolkit checks every connection of what moved against
// the drawing rules and deletes those the rules refuse, or turns a sequence
// flow into a message flow. Files from other tools hold flows the rules
// would not let a user draw (a sequence flow across a sub-process border, a
// message flow from a catch event); those were refused before the move too
// and are kept as they are. Only a connection the move itself makes invalid
// is still replaced or deleted.
import CommandInterceptor from 'diagram-js/lib/command/CommandInterceptor';
import type EventBus from 'diagram-js/lib/core/EventBus';
import { is } from 'bpmn-js/lib/util/ModelUtil';

// Around the toolkit's check, which runs at the default priority.
const BEFORE_CHECK = 1500;
const AFTER_CHECK = 500;

interface Shape {
  children?: Shape[];
  incoming?: Connection[];
  outgoing?: Connection[];
}

interface Connection extends Shape {
  id: string;
  source: Shape;
  target: Shape;
}

interface Rules {
  canConnectSequenceFlow(source: Shape, target: Shape): boolean;
  canConnectMessageFlow(source: Shape, target: Shape): boolean;
}

interface MoveContext {
  shapes: Shape[];
  closure?: { allConnections: Record<string, Connection> };
  refusedFlows?: Connection[];
}

function connectionsOf(shapes: Shape[]): Set<Connection> {
  const found = new Set<Connection>();
  const visit = (shape: Shape) => {
    for (const connection of [...(shape.incoming ?? []), ...(shape.outgoing ?? [])]) found.add(connection);
    shape.children?.forEach(visit);
  };
  shapes.forEach(visit);
  return found;
}

export default class KeptFlows extends CommandInterceptor {
  static $inject = ['eventBus', 'bpmnRules'];

  constructor(eventBus: EventBus, rules: Rules) {
    super(eventBus);
    const refused = (connection: Connection) =>
      (is(connection, 'bpmn:SequenceFlow') && !rules.canConnectSequenceFlow(connection.source, connection.target)) ||
      (is(connection, 'bpmn:MessageFlow') && !rules.canConnectMessageFlow(connection.source, connection.target));

    this.preExecute('elements.move', ({ context }: { context: MoveContext }) => {
      context.refusedFlows = [...connectionsOf(context.shapes)].filter(refused);
    });

    // The toolkit's check goes through the move's connections: those refused
    // already are out of its sight while it runs.
    this.postExecuted('elements.move', BEFORE_CHECK, ({ context }: { context: MoveContext }) => {
      for (const connection of context.refusedFlows ?? []) delete context.closure?.allConnections[connection.id];
    });
    this.postExecuted('elements.move', AFTER_CHECK, ({ context }: { context: MoveContext }) => {
      const all = context.closure?.allConnections;
      if (all) for (const connection of context.refusedFlows ?? []) all[connection.id] = connection;
    });
  }
}
