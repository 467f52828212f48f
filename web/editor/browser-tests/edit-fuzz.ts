// Random edit sequences, as a user could make them on the canvas: every
// step is one the drawing rules allow, chosen by a seeded generator so that
// a failure can be replayed from its seed.
import { isExpanded } from 'bpmn-js/lib/util/DiUtil';
import { lanesHolder } from '../features/lane-targets/LaneTargets';
import { writeElementProperties } from '../properties/element-properties';
import type { OpenEditor } from './editor-fixture';
import type { Random } from './seeded-random';

const CREATED_TYPES = ['bpmn:Task', 'bpmn:ExclusiveGateway', 'bpmn:IntermediateThrowEvent', 'bpmn:EndEvent', 'bpmn:DataObjectReference', 'bpmn:TextAnnotation'];
const CONTAINERS = ['bpmn:Process', 'bpmn:Collaboration', 'bpmn:Participant', 'bpmn:Lane', 'bpmn:SubProcess'];
const OPS = ['create', 'delete', 'move', 'connect', 'label', 'fields', 'replace', 'paste', 'collapse', 'laneMove', 'undo', 'redo'] as const;
// Types a shape of the same family may become, as the replace menu offers them.
const REPLACEMENTS: [string, string[]][] = [
  ['bpmn:Task', ['bpmn:Task', 'bpmn:UserTask', 'bpmn:ScriptTask', 'bpmn:ServiceTask', 'bpmn:ManualTask']],
  ['bpmn:Gateway', ['bpmn:ExclusiveGateway', 'bpmn:ParallelGateway', 'bpmn:InclusiveGateway']],
  ['bpmn:IntermediateThrowEvent', ['bpmn:IntermediateThrowEvent', 'bpmn:EndEvent']],
  ['bpmn:EndEvent', ['bpmn:EndEvent', 'bpmn:IntermediateThrowEvent']],
];

export interface FuzzStep {
  op: (typeof OPS)[number];
  what: string;
  run: () => void;
}

const isDrawn = (element: any) => element.type !== 'label' && !!element.parent;
const isA = (element: any, type: string) => element.businessObject?.$instanceOf?.(type);
const centre = (shape: any) => ({ x: shape.x + shape.width / 2, y: shape.y + shape.height / 2 });
const isWithin = (element: any, ancestor: any): boolean => !!element && (element === ancestor || isWithin(element.parent, ancestor));

function pick<T>(random: Random, items: T[]): T | undefined {
  return items.length > 0 ? items[Math.floor(random() * items.length)] : undefined;
}

/**
 * The next step, or undefined when the chosen kind has nothing to work on.
 * Undo goes no further back than `undoFloor`, the stack's index at opening
 * (opening may have put a step of its own there).
 */
export function nextStep(editor: OpenEditor, random: Random, undoFloor = -1): FuzzStep | undefined {
  const registry = editor.service('elementRegistry');
  const rules = editor.service('rules');
  const modeling = editor.service('modeling');
  const stack = editor.service('commandStack');
  // The user sees and edits one root at a time: the process or
  // collaboration, or the inside of one collapsed sub-process.
  const canvas = editor.service('canvas');
  const root = canvas.getRootElement();
  const elements: any[] = registry.filter((element: any) => isDrawn(element) && canvas.findRoot(element) === root);
  const shapes = elements.filter((element) => !element.waypoints);
  const op = pick(random, [...OPS])!;
  switch (op) {
    case 'create': {
      const containers = [root, ...shapes.filter((shape) => CONTAINERS.some((type) => shape.type === type))];
      const target = pick(random, containers)!;
      const type = pick(random, CREATED_TYPES)!;
      const shape = editor.service('elementFactory').createShape({ type });
      const at = {
        x: Math.round((target.x ?? 0) + random() * (target.width ?? 600)),
        y: Math.round((target.y ?? 0) + random() * (target.height ?? 400)),
      };
      if (!rules.allowed('shape.create', { shape, target, position: at })) return undefined;
      return { op, what: `${type} in ${target.id} at ${at.x},${at.y}`, run: () => modeling.createShape(shape, at, target) };
    }
    case 'delete': {
      const chosen = pick(random, elements);
      if (!chosen || !rules.allowed('elements.delete', { elements: [chosen] })) return undefined;
      return { op, what: chosen.id, run: () => modeling.removeElements([chosen]) };
    }
    case 'move': {
      const chosen = pick(random, shapes);
      if (!chosen) return undefined;
      const delta = { x: Math.round(random() * 80 - 40), y: Math.round(random() * 80 - 40) };
      const target = chosen.parent;
      if (!rules.allowed('elements.move', { shapes: [chosen], delta, target })) return undefined;
      return { op, what: `${chosen.id} by ${delta.x},${delta.y}`, run: () => modeling.moveElements([chosen], delta, target) };
    }
    case 'connect': {
      const source = pick(random, shapes);
      const target = pick(random, shapes);
      if (!source || !target || source === target) return undefined;
      const allowed = rules.allowed('connection.create', { source, target });
      if (!allowed || typeof allowed !== 'object') return undefined;
      return { op, what: `${source.id} to ${target.id}`, run: () => modeling.connect(source, target, allowed) };
    }
    case 'label': {
      const chosen = pick(random, elements.filter((element) => 'name' in element.businessObject.$descriptor.propertiesByName));
      if (!chosen) return undefined;
      const text = `Renamed ${Math.floor(random() * 1000)}`;
      return { op, what: `${chosen.id} to ${text}`, run: () => modeling.updateLabel(chosen, text) };
    }
    case 'fields': {
      const chosen = pick(random, shapes.filter((shape) => shape.type === 'bpmn:Task'));
      if (!chosen) return undefined;
      const values = { stepType: pick(random, ['context', 'llm', '']), note: `n${Math.floor(random() * 100)}` };
      return { op, what: `${chosen.id} ${JSON.stringify(values)}`, run: () => writeElementProperties(modeling, chosen, values) };
    }
    case 'replace': {
      const chosen = pick(random, shapes.filter((shape) => REPLACEMENTS.some(([family]) => isA(shape, family)) && !shape.labelTarget));
      if (!chosen || !rules.allowed('shape.replace', { element: chosen })) return undefined;
      const family = REPLACEMENTS.find(([type]) => isA(chosen, type))!;
      const type = pick(random, family[1].filter((candidate) => candidate !== chosen.type));
      if (!type) return undefined;
      return { op, what: `${chosen.id} to ${type}`, run: () => void editor.service('bpmnReplace').replaceElement(chosen, { type }) };
    }
    case 'paste': {
      const chosen = pick(random, shapes.filter((shape) => isA(shape, 'bpmn:FlowNode') && !isA(shape, 'bpmn:SubProcess') && !shape.host));
      const targets = [root, ...shapes.filter((shape) => ['bpmn:Participant', 'bpmn:SubProcess'].includes(shape.type))];
      const target = pick(random, targets);
      if (!chosen || !target) return undefined;
      // Where the window's paste would put it: a place the drawing rules allow.
      if (!rules.allowed('shape.create', { shape: chosen, target, position: centre(target.x === undefined ? { x: 0, y: 0, width: 0, height: 0 } : target) })) return undefined;
      const at = {
        x: Math.round((target.x ?? 0) + 50 + random() * Math.max(0, (target.width ?? 600) - 100)),
        y: Math.round((target.y ?? 0) + 50 + random() * Math.max(0, (target.height ?? 400) - 100)),
      };
      const copyPaste = editor.service('copyPaste');
      return {
        op,
        what: `${chosen.id} into ${target.id} at ${at.x},${at.y}`,
        run: () => {
          copyPaste.copy([chosen]);
          copyPaste.paste({ element: target, point: at });
        },
      };
    }
    case 'collapse': {
      const chosen = pick(random, shapes.filter((shape) => shape.type === 'bpmn:SubProcess' && isExpanded(shape)));
      if (!chosen) return undefined;
      return { op, what: chosen.id, run: () => void editor.service('bpmnReplace').replaceElement(chosen, { type: 'bpmn:SubProcess', isExpanded: false }) };
    }
    case 'laneMove': {
      // A node moved onto another lane through the modeling service, with the lane as its target.
      const chosen = pick(random, shapes.filter((shape) => isA(shape, 'bpmn:FlowNode') && !shape.host && !shape.labelTarget));
      const lane = chosen && pick(random, elements.filter((element) => element.type === 'bpmn:Lane' && !isWithin(element, chosen)));
      if (!lane || !chosen) return undefined;
      const to = centre(lane);
      const from = centre(chosen);
      const delta = { x: Math.round(to.x - from.x), y: Math.round(to.y - from.y) };
      // A drag onto the lane drops onto what holds the lanes.
      if (!rules.allowed('elements.move', { shapes: [chosen], delta, target: lanesHolder(lane) })) return undefined;
      return { op, what: `${chosen.id} into ${lane.id} by ${delta.x},${delta.y}`, run: () => modeling.moveElements([chosen], delta, lane) };
    }
    case 'undo':
      return stack._stackIdx > undoFloor ? { op, what: '', run: () => stack.undo() } : undefined;
    case 'redo':
      return stack.canRedo() ? { op, what: '', run: () => stack.redo() } : undefined;
  }
}
