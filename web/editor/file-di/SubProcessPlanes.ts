// When it opens a file, the toolkit moves the entries of what a collapsed
// sub-process holds onto that sub-process's plane, one plane after the
// other. It takes an entry out of the plane its parent link names, but never
// sets that link to the plane it moves the entry to. An entry moved twice
// (a plane that holds a collapsed sub-process's content, which itself holds
// the entry of something inside a collapsed sub-process of its own) was
// therefore looked for on the first plane, where it no longer was: the last
// entry of that plane went instead, and the moved one stayed on the plane in
// between as well. Here an entry leaves the plane that holds it and names the
// plane it joins.
import SubprocessCompatibility from 'bpmn-js/lib/features/drilldown/SubprocessCompatibility';
import type { DiEntry, Plane } from './di-model';

export default class SubProcessPlanes extends SubprocessCompatibility {
  // Overrides the toolkit's own (listed in toolkit-members).
  _moveToDiPlane(entry: DiEntry, plane: Plane): void {
    const entries = (entry.$parent as Plane | undefined)?.get('planeElement') as DiEntry[] | undefined;
    const index = entries ? entries.indexOf(entry) : -1;
    if (index >= 0) entries!.splice(index, 1);
    (plane.get('planeElement') as DiEntry[]).push(entry);
    entry.$parent = plane;
  }
}
