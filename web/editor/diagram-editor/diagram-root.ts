// The diagram's own root (its process, or the collaboration of a pooled
// diagram). While the user is drilled into a collapsed sub-process the
// canvas shows that sub-process's plane instead, and the step-type entries
// must still go to the diagram root.
import type { Root } from 'bpmn-js/lib/model/Types';
import { is } from 'bpmn-js/lib/util/ModelUtil';
import type Canvas from 'diagram-js/lib/core/Canvas';

export type CanvasRoots = Pick<Canvas, 'getRootElements' | 'getRootElement'>;

// The toolkit's canvas declares the roots of any diagram; a BPMN modeler's
// canvas holds the BPMN roots its importer made.
export function getDiagramRoot(canvas: CanvasRoots): Root | undefined {
  const roots = canvas.getRootElements() as Root[];
  const diagramRoot = roots.find(
    (root) => root.businessObject && (is(root, 'bpmn:Process') || is(root, 'bpmn:Collaboration')),
  );
  if (diagramRoot) return diagramRoot;
  return roots.length > 0 ? (canvas.getRootElement() as Root) : undefined;
}
