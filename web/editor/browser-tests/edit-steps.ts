// Edit steps applied to an open editor through the toolkit's own services,
// as the canvas applies them: the odd files' step lists use the same shape.
import { builtInTypes } from '../../kinds';
import { writeElementProperties } from '../properties/element-properties';
import type { OpenEditor } from './editor-fixture';

export type EditStep =
  | { op: 'delete'; els: string[] }
  | { op: 'move'; el: string; dx: number; dy: number; target?: string }
  | { op: 'props'; el: string; values: Record<string, unknown> }
  | { op: 'label'; el: string; text: string }
  | { op: 'create'; type: string; x: number; y: number; target: string }
  | { op: 'create'; kind: string; x: number; y: number; parent: string }
  | { op: 'connect'; from: string; to: string }
  | { op: 'replace'; el: string; to: string }
  | { op: 'copypaste'; els: string[]; target: string; x: number; y: number }
  | { op: 'collapse'; el: string }
  | { op: 'undo' }
  | { op: 'redo' };

// A kind of the catalogue as the palette makes it: its BPMN type and step type.
function kindShape(editor: OpenEditor, kindId: string) {
  const kind = builtInTypes.find((candidate) => candidate.id === kindId);
  if (!kind) throw new Error(`no kind ${kindId}`);
  const businessObject = editor.service('bpmnFactory').create(kind.bpmnType, kind.stepType ? { stepType: kind.stepType } : {});
  return editor.service('elementFactory').createShape({ type: kind.bpmnType, businessObject });
}

function element(editor: OpenEditor, id: string) {
  const found = editor.element(id);
  if (!found) throw new Error(`no element ${id}`);
  return found;
}

export function applyStep(editor: OpenEditor, step: EditStep): void {
  const modeling = editor.service('modeling');
  switch (step.op) {
    case 'delete':
      modeling.removeElements(step.els.map((id) => element(editor, id)));
      return;
    case 'move': {
      const moved = element(editor, step.el);
      const target = step.target ? element(editor, step.target) : moved.parent;
      modeling.moveElements([moved], { x: step.dx, y: step.dy }, target);
      return;
    }
    case 'props':
      writeElementProperties(modeling, element(editor, step.el), step.values);
      return;
    case 'label':
      modeling.updateLabel(element(editor, step.el), step.text);
      return;
    case 'create': {
      const shape = 'kind' in step ? kindShape(editor, step.kind) : editor.service('elementFactory').createShape({ type: step.type });
      modeling.createShape(shape, { x: step.x, y: step.y }, element(editor, 'kind' in step ? step.parent : step.target));
      return;
    }
    case 'connect':
      modeling.connect(element(editor, step.from), element(editor, step.to));
      return;
    case 'replace':
      editor.service('bpmnReplace').replaceElement(element(editor, step.el), { type: step.to });
      return;
    case 'copypaste':
      editor.service('copyPaste').copy(step.els.map((id) => element(editor, id)));
      editor.service('copyPaste').paste({ element: element(editor, step.target), point: { x: step.x, y: step.y } });
      return;
    case 'collapse':
      editor.service('bpmnReplace').replaceElement(element(editor, step.el), { type: 'bpmn:SubProcess', isExpanded: false });
      return;
    case 'undo':
      editor.service('commandStack').undo();
      return;
    case 'redo':
      editor.service('commandStack').redo();
  }
}
