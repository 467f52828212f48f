// The diagram data of one shape, edge or plane as plain values, so that the
// state a file had, the state the toolkit left after opening it and the
// state at saving can be told apart and put back.
import type { Bounds, DiEntry } from './di-model';

export type Box = [number, number, number, number];

export interface DiFacts {
  /** The plane that holds the entry. */
  plane: unknown;
  bounds?: Box;
  waypoints?: [number, number][];
  labelBounds?: Box;
  /** Own flags and references, absent ones as undefined. */
  flags: Record<string, unknown>;
}

// Properties the toolkit sets on shapes, edges and planes when it opens a
// file: absent means something else than the value it puts there.
export const TRACKED_FLAGS = [
  'isMarkerVisible',
  'isHorizontal',
  'isExpanded',
  'isMessageVisible',
  'participantBandKind',
  'messageVisibleKind',
  'bpmnElement',
] as const;

// Own values only: the metamodel's default of a missing x or y is the text
// "0", which the file did not say and which is no number to shift.
const own = <T extends object, K extends keyof T>(target: T, name: K): T[K] | undefined =>
  Object.hasOwn(target, name) ? target[name] : undefined;

// A missing number stays missing: the box is as the entry has it.
const boxOf = (bounds: Bounds | undefined): Box | undefined =>
  bounds ? ([own(bounds, 'x'), own(bounds, 'y'), own(bounds, 'width'), own(bounds, 'height')] as Box) : undefined;

export function factsOf(entry: DiEntry): DiFacts {
  const flags: Record<string, unknown> = {};
  for (const name of TRACKED_FLAGS) flags[name] = Object.hasOwn(entry, name) ? entry[name] : undefined;
  return {
    plane: entry.$parent,
    bounds: boxOf(entry.bounds),
    waypoints: entry.waypoint?.map((point) => [own(point, 'x'), own(point, 'y')] as [number, number]),
    labelBounds: boxOf(entry.label?.bounds),
    flags,
  };
}

/**
 * Whether two values have the same JSON text; boxes and point lists are
 * compared item by item, without writing them out.
 */
export function sameValue(a: unknown, b: unknown): boolean {
  if (!Array.isArray(a) || !Array.isArray(b)) return JSON.stringify(a) === JSON.stringify(b);
  if (a.length !== b.length) return false;
  for (let index = 0; index < a.length; index++) {
    const [x, y] = [a[index], b[index]];
    if (x === y) continue;
    // In a list a missing or non-finite number is written as null.
    if (Array.isArray(x) && Array.isArray(y) ? !sameValue(x, y) : JSON.stringify([x]) !== JSON.stringify([y])) return false;
  }
  return true;
}
