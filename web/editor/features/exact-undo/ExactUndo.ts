// The toolkit's undo rebuilds some of what a command changed rather than
// putting it back: a flow returns at the end of its nodes' lists of
// incoming and outgoing flows, or into lists the file did not write; a
// name that was absent comes back empty; a label entry, its bounds or a
// pool's orientation that the command added stay; a moved flow's bends come
// back off by rounding. Before each such command
// this keeps those facts of the elements it works on, and its undo puts
// them back after the toolkit's own. What a command creates is left as the
// command made it: the undo takes it out of the diagram, and a redo brings
// back the very objects, which must still hold what the first run gave
// them (a pasted label's place, for one), since the behaviours that set it
// do not run again.
//
// The toolkit's updater, when it reverts a reconnect that brought a default
// flow to a new source, deletes the new source's `default`, which a replace
// had set before the command ran; its redo never sets it again, so a
// replaced gateway lost its default flow at the first undo and redo. Here the
// revert keeps that value and the redo gives it back.
import CommandInterceptor from 'diagram-js/lib/command/CommandInterceptor';
import type EventBus from 'diagram-js/lib/core/EventBus';
import type { Element as DrawnElement } from 'bpmn-js/lib/model/Types';
import type { ModdleElement } from 'moddle';
import { getDi } from 'bpmn-js/lib/util/ModelUtil';
import { AFTER_REVERT_STEPS, BEFORE_COMMAND_BEHAVIOURS } from '../../toolkit-services/priorities';

// Around the toolkit's updater, which listens at the default priority.
const BEFORE_UPDATER = 1500;
const AFTER_UPDATER = 500;

const COMMANDS = [
  'elements.move',
  'shape.move',
  'shape.resize',
  'shape.create',
  'shape.delete',
  'connection.create',
  'connection.delete',
  'connection.move',
  'connection.reconnect',
  'element.updateLabel',
  'element.updateProperties',
];

interface Point {
  x: number;
  y: number;
}

interface Element {
  businessObject?: ModdleElement;
  waypoints?: Point[];
  source?: Element | null;
  target?: Element | null;
  label?: Element;
  labelTarget?: Element;
}

type Restore = () => void;

const OWN = (object: object, name: string) => Object.prototype.hasOwnProperty.call(object, name);

function keepProperty(object: object, name: string): Restore {
  const values = object as Record<string, unknown>;
  const had = OWN(values, name);
  const value = values[name];
  return () => {
    if (had) values[name] = value;
    else delete values[name];
  };
}

function keepList(object: ModdleElement, name: string): Restore {
  const had = OWN(object, name);
  const items = had && Array.isArray(object[name]) ? [...object[name]] : undefined;
  return () => {
    if (!items) {
      delete object[name];
      return;
    }
    const list = object.get<unknown[]>(name);
    list.splice(0, list.length, ...items);
  };
}

function keepBounds(owner: ModdleElement): Restore {
  const bounds = owner.bounds;
  const values = bounds && { x: bounds.x, y: bounds.y, width: bounds.width, height: bounds.height };
  const restoreLink = keepProperty(owner, 'bounds');
  return () => {
    restoreLink();
    if (bounds) Object.assign(bounds, values);
  };
}

function keepFacts(element: Element): Restore[] {
  const restores: Restore[] = [];
  const bo = element.businessObject;
  if (bo) {
    restores.push(keepProperty(bo, 'name'));
    if (bo.$descriptor?.propertiesByName?.incoming) restores.push(keepList(bo, 'incoming'), keepList(bo, 'outgoing'));
  }
  const waypoints = element.waypoints;
  if (waypoints) {
    // The same point objects, with their values: other steps' undo keep them.
    const objects = [...waypoints];
    const values = waypoints.map((point) => ({ ...point }));
    restores.push(() => {
      objects.forEach((point, index) => Object.assign(point, values[index]));
      waypoints.splice(0, waypoints.length, ...objects);
      element.waypoints = waypoints;
    });
  }
  const di: ModdleElement | undefined = bo && getDi(element as DrawnElement);
  if (di && waypoints) restores.push(keepProperty(di, 'waypoint'));
  if (di) {
    restores.push(keepProperty(di, 'isHorizontal'));
    const label = di.label;
    restores.push(keepProperty(di, 'label'));
    if (label) restores.push(keepBounds(label));
  }
  return restores;
}

interface Context {
  shape?: Element;
  shapes?: Element[];
  connection?: Element;
  element?: Element;
  labelTarget?: Element;
  newSource?: Element;
  newTarget?: Element;
  oldSource?: Element;
  oldTarget?: Element;
  keptFacts?: Restore[];
  newSourceDefault?: unknown;
}

const CREATES: Record<string, keyof Context> = { 'shape.create': 'shape', 'connection.create': 'connection' };

function elementsOf(command: string, context: Context): Set<Element> {
  const elements = new Set<Element>();
  const add = (element: Element | null | undefined) => {
    if (!element || elements.has(element)) return;
    elements.add(element);
    add(element.labelTarget);
    add(element.source);
    add(element.target);
  };
  [context.shape, context.connection, context.element, context.labelTarget].forEach(add);
  [context.newSource, context.newTarget, context.oldSource, context.oldTarget].forEach(add);
  context.shapes?.forEach(add);
  const created = CREATES[command] && (context[CREATES[command]] as Element | undefined);
  if (created) elements.delete(created);
  return elements;
}

export default class ExactUndo extends CommandInterceptor {
  static $inject = ['eventBus'];

  constructor(eventBus: EventBus) {
    super(eventBus);
    // Kept once, before the first run: a redo starts from the same state.
    this.preExecute(COMMANDS, BEFORE_COMMAND_BEHAVIOURS, ({ command, context }: { command: string; context: Context }) => {
      context.keptFacts = [...elementsOf(command, context)].flatMap(keepFacts);
    });
    this.reverted(COMMANDS, AFTER_REVERT_STEPS, ({ context }: { context: Context }) => {
      for (const restore of [...(context.keptFacts ?? [])].reverse()) restore();
    });
    this.reverted('connection.reconnect', BEFORE_UPDATER, ({ context }: { context: Context }) => {
      const source = context.newSource?.businessObject;
      if (source && source.default && source.default === context.connection?.businessObject) context.newSourceDefault = source.default;
    });
    this.executed('connection.reconnect', AFTER_UPDATER, ({ context }: { context: Context }) => {
      const source = context.newSource?.businessObject;
      if (source && context.newSourceDefault && !source.default) source.default = context.newSourceDefault;
    });
  }
}
