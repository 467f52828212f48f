// Which lanes a flow node lies in, where it lies now and where it lay before
// a command moved, resized, created or deleted it or the lanes around it. A
// node lies in a lane when its centre lies inside the lane's bounds, as the
// toolkit has it. Files of other tools list nodes in lanes they are not drawn
// in, or draw lanes that hold nothing; what a node's lanes list says is kept
// unless the node itself crosses a lane's edge.
import type { Shape } from 'bpmn-js/lib/model/Types';
import { collectLanes } from 'bpmn-js/lib/features/modeling/util/LaneUtil';
import { is, isAny } from 'bpmn-js/lib/util/ModelUtil';
import type { ModdleElement } from 'moddle';

export interface Bounds {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface PlacedShape extends Bounds {
  parent?: PlacedShape | null;
  children: PlacedShape[];
  businessObject: ModdleElement;
}

/** Where a shape lay, and in what, when a command first touched it. */
export interface Place extends Bounds {
  parent?: PlacedShape | null;
}

export type Places = Map<PlacedShape, Place>;

export const placeOf = (shape: PlacedShape): Place => ({
  x: shape.x,
  y: shape.y,
  width: shape.width,
  height: shape.height,
  parent: shape.parent,
});

const LANE_HOLDERS = ['bpmn:Participant', 'bpmn:Process', 'bpmn:SubProcess'];

/**
 * What holds the lanes a shape in `parent` may lie in: the nearest pool,
 * process or sub-process, or the collaboration itself for the lanes of a
 * process no pool refers to.
 */
export function lanesHolder(parent: PlacedShape | null | undefined): PlacedShape | undefined {
  for (let shape = parent; shape; shape = shape.parent) if (isAny(shape, LANE_HOLDERS)) return shape;
  return parent && is(parent, 'bpmn:Collaboration') ? parent : undefined;
}

const holdsCentre = (lane: Bounds, node: Bounds) => {
  const x = node.x + node.width / 2;
  const y = node.y + node.height / 2;
  return x > lane.x && x < lane.x + lane.width && y > lane.y && y < lane.y + lane.height;
};

/**
 * The lanes of each holder, and the lanes the commands touched, found once
 * for all the nodes of one update: a move of every task in a large diagram
 * would otherwise walk the holder's children and the touched shapes once
 * for each task.
 */
export class LaneIndex {
  private readonly byHolder = new Map<PlacedShape, PlacedShape[]>();
  private touched: PlacedShape[] | undefined;

  constructor(private readonly places?: Places) {}

  lanesOf(holder: PlacedShape): PlacedShape[] {
    let lanes = this.byHolder.get(holder);
    if (!lanes) {
      lanes = collectLanes(holder as unknown as Shape) as unknown as PlacedShape[];
      this.byHolder.set(holder, lanes);
    }
    return lanes;
  }

  /** The lanes among the shapes the commands touched, wherever they are now. */
  touchedLanes(): PlacedShape[] {
    this.touched ??= this.places ? [...this.places.keys()].filter((shape) => is(shape, 'bpmn:Lane')) : [];
    return this.touched;
  }
}

/** The lanes the node lies in now. */
export function lanesNow(node: PlacedShape, index = new LaneIndex()): PlacedShape[] {
  const holder = node.parent ? lanesHolder(node.parent) : undefined;
  if (!holder) return [];
  return index.lanesOf(holder).filter((lane) => holdsCentre(lane, node));
}

/** The lanes the node lay in before, with every shape the command touched where it was then. */
function lanesBefore(node: PlacedShape, holder: PlacedShape, places: Places, index: LaneIndex): PlacedShape[] {
  const candidates = new Set([...index.lanesOf(holder), ...index.touchedLanes()]);
  const nodePlace = places.get(node) ?? node;
  return [...candidates].filter((lane) => {
    const place = places.get(lane) ?? lane;
    return !!place.parent && lanesHolder(place.parent) === holder && holdsCentre(place, nodePlace);
  });
}

export interface Crossing {
  left: PlacedShape[];
  entered: PlacedShape[];
}

/**
 * The lanes whose edge the node crossed: those it lay in before and no
 * longer does, and those it lies in now and did not before. Undefined when
 * it was not drawn before or moved into other lanes' holder, where it
 * belongs only to the lanes it lies in now.
 */
export function lanesCrossed(node: PlacedShape, places: Places, index = new LaneIndex(places)): Crossing | undefined {
  const before = places.get(node) ?? node;
  const holder = node.parent ? lanesHolder(node.parent) : undefined;
  if (!before.parent || !holder || lanesHolder(before.parent) !== holder) return undefined;
  const was = lanesBefore(node, holder, places, index);
  const now = lanesNow(node, index);
  return {
    left: was.filter((lane) => !now.includes(lane)),
    entered: now.filter((lane) => !was.includes(lane)),
  };
}
