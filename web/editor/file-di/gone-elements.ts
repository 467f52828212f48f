// Diagram entries that nothing draws (on a plane the editor does not show, or
// naming an element drawn elsewhere) stay in the model as the file had them,
// also when the user deletes the element they name. Such entries are left
// out of what is written, and a plane that names a deleted element with its
// diagram; an undo of the delete brings them back with the element. An
// element replaced by one of another type under the same id is not gone:
// the entry names the id, which is the new element's.

import type { BpmnBaseElement } from 'bpmn-moddle/types';
import type { ModdleElement } from 'moddle';
import type { Definitions, DiEntry } from './di-model';

type Undo = () => void;
type Named = ModdleElement<BpmnBaseElement>;

/** Whether the element still lies in the definitions' tree. */
export function isInModel(element: unknown, definitions: unknown): boolean {
  const seen = new Set<unknown>();
  for (let node = element as ModdleElement | undefined; node && !seen.has(node); node = node.$parent as ModdleElement | undefined) {
    if (node === definitions) return true;
    seen.add(node);
  }
  return false;
}

/**
 * Takes the entries, planes and diagrams that name an element of `named`
 * no longer in the model out of the definitions, and records in `undo` how
 * to put them back. `byId` gives the element of an id that the editor draws.
 */
export function leaveOutGone(definitions: Definitions | undefined, named: ReadonlySet<unknown>, byId: (id: string) => unknown, undo: Undo[]): void {
  const inModel = (element: Named) => isInModel(element, definitions) || isInModel(byId(element.id!), definitions);
  const gone = (element: Named | undefined) => !!element && named.has(element) && !inModel(element);
  const diagrams = definitions?.diagrams ?? [];
  const kept = diagrams.filter((diagram) => !gone(diagram?.plane?.bpmnElement));
  if (kept.length < diagrams.length) {
    definitions!.diagrams = kept;
    undo.push(() => (definitions!.diagrams = diagrams));
  }
  for (const diagram of kept) {
    const plane = diagram?.plane;
    const entries = plane?.planeElement as DiEntry[] | undefined;
    if (!entries?.some((entry) => gone(entry.bpmnElement))) continue;
    plane!.planeElement = entries.filter((entry) => !gone(entry.bpmnElement));
    undo.push(() => (plane!.planeElement = entries));
  }
}
