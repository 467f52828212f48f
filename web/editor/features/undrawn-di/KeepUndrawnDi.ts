// When it saves, the toolkit rebuilds each diagram plane from the shapes it
// drew, which drops diagram interchange it could not draw: shapes of a
// process no pool refers to, edges without a model element. Such files come
// from other tools; this puts the undrawn entries back, after the drawn ones.
// Entries of deleted elements are already gone from the plane by then.
import type { Root } from 'bpmn-js/lib/model/Types';
import type EventBus from 'diagram-js/lib/core/EventBus';
import { getDi } from 'bpmn-js/lib/util/ModelUtil';

// Around the toolkit's own reordering, which listens at 2000.
const BEFORE_ORDERING = 2500;
const AFTER_ORDERING = 1500;

interface Plane {
  get(name: 'planeElement'): unknown[];
}

// The toolkit's canvas types its roots loosely; its diagram's roots are the toolkit's roots.
interface CanvasRoots {
  getRootElements(): Root[];
}

export default class KeepUndrawnDi {
  static $inject = ['eventBus', 'canvas'];

  constructor(eventBus: EventBus, canvas: CanvasRoots) {
    let planes: [Plane, unknown[]][] = [];
    eventBus.on('saveXML.start', BEFORE_ORDERING, () => {
      planes = canvas
        .getRootElements()
        .map((root) => getDi(root) as Plane | undefined)
        .filter((plane): plane is Plane => !!plane)
        .map((plane) => [plane, [...plane.get('planeElement')]]);
    });
    eventBus.on('saveXML.start', AFTER_ORDERING, () => {
      for (const [plane, before] of planes) {
        const entries = plane.get('planeElement');
        const present = new Set(entries);
        for (const entry of before) if (!present.has(entry)) entries.push(entry);
      }
      planes = [];
    });
  }
}
