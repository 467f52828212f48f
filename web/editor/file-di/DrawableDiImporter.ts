// The toolkit draws a shape at its bounds, a label at its bounds and an edge
// along its waypoints as the file gives them. A width that is not a number
// makes the text layout of a name or label loop for ever, and the page
// freezes while it opens the file. Here a shape without usable bounds is not
// drawn (the toolkit reports it among the import's warnings and goes on), a
// label without usable bounds is placed as if the file gave none, and an edge
// with an unusable waypoint is drawn as if it had no waypoints, from its
// source to its target. The model keeps what the file said.
import BpmnImporter from 'bpmn-js/lib/import/BpmnImporter';
import type { Connection, Root, Shape } from 'bpmn-js/lib/model/Types';
import type { ModdleElement } from 'moddle';
import type { DiEntry } from './di-model';
import { areUsablePoints, isUsableBox } from './usable-di';

const is = (di: DiEntry | undefined, type: string) => Boolean(di?.$instanceOf?.(type));

/** Runs `work` with a property of `target` hidden. */
function without<T>(target: object | undefined, name: string, work: () => T): T {
  const values = target as Record<string, unknown> | undefined;
  if (!values || values[name] === undefined) return work();
  const value = values[name];
  values[name] = undefined;
  try {
    return work();
  } finally {
    values[name] = value;
  }
}

export default class DrawableDiImporter extends BpmnImporter {
  add(semantic: ModdleElement | undefined, di: DiEntry | undefined, parentElement: Shape): Shape | Root | Connection {
    const add = () => super.add(semantic, di, parentElement);
    if (is(di, 'bpmndi:BPMNShape') && !isUsableBox(di!.bounds)) {
      throw new Error(`${semantic?.id ?? 'an element'} has no usable bounds and is not drawn`);
    }
    const withLabel = () => (di?.label && !isUsableBox(di.label.bounds) ? without(di.label, 'bounds', add) : add());
    if (is(di, 'bpmndi:BPMNEdge') && !areUsablePoints(di!.waypoint)) return without(di, 'waypoint', withLabel);
    return withLabel();
  }
}
