// The diagram's own root (its process, or the collaboration of a pooled
// diagram). While the user is drilled into a collapsed sub-process the
// canvas shows that sub-process's plane instead, and the step-type entries
// must still go to the diagram root.
import { is } from 'bpmn-js/lib/util/ModelUtil';

export interface RootElement {
  id: string;
  type: string;
  businessObject?: any;
}

export interface CanvasRoots {
  getRootElements(): RootElement[];
  getRootElement(): RootElement;
}

export function getDiagramRoot(canvas: CanvasRoots): RootElement | undefined {
  const roots = canvas.getRootElements();
  const diagramRoot = roots.find(
    (root) => root.businessObject && (is(root, 'bpmn:Process') || is(root, 'bpmn:Collaboration')),
  );
  if (diagramRoot) return diagramRoot;
  return roots.length > 0 ? canvas.getRootElement() : undefined;
}
