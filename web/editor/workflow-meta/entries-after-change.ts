// The step-type entries that a change of task shapes calls for: an entry for
// each step type that an added task brought into use, and none for a step
// type whose last task went. Entries of other step types, repeats among them,
// stay as they are and where they are.
import type { ModdleElement } from './extension-elements';
import { entryStepType } from './step-types';

export interface ShapeChange {
  /** Step types of the tasks added, in the order they came. */
  added: Iterable<string>;
  /** Step types of the tasks removed. */
  removed: ReadonlySet<string>;
  /** Step types of the tasks left on the diagram. */
  inUse: ReadonlySet<string>;
}

/** The new entry list, or null when the entries need no change. */
export function entriesAfterChange(
  entries: readonly ModdleElement[],
  change: ShapeChange,
  createEntry: (stepType: string) => ModdleElement,
): ModdleElement[] | null {
  const gone = (stepType: string) => change.removed.has(stepType) && !change.inUse.has(stepType);
  const next = entries.filter((entry) => !gone(entryStepType(entry)));
  const present = new Set(next.map(entryStepType));
  for (const stepType of change.added) {
    if (present.has(stepType) || !change.inUse.has(stepType)) continue;
    present.add(stepType);
    next.push(createEntry(stepType));
  }
  const same = next.length === entries.length && next.every((entry, index) => entry === entries[index]);
  return same ? null : next;
}
