// Edit steps applied to an open editor through the toolkit's own services,
// as the canvas applies them: the odd files' step lists use the same shape.
import { writeElementProperties } from '../properties/element-properties';
import type { OpenEditor } from './editor-fixture';

export type EditStep =
  | { op: 'delete'; els: string[] }
  | { op: 'move'; el: string; dx: number; dy: number; target?: string }
  | { op: 'props'; el: string; values: Record<string, unknown> }
  | { op: 'label'; el: string; text: string }
  | { op: 'create'; type: string; x: number; y: number; target: string }
  | { op: 'connect'; from: string; to: string }
  | { op: 'undo' }
  | { op: 'redo' };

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
      const shape = editor.service('elementFactory').createShape({ type: step.type });
      modeling.createShape(shape, { x: step.x, y: step.y }, element(editor, step.target));
      return;
    }
    case 'connect':
      modeling.connect(element(editor, step.from), element(editor, step.to));
      return;
    case 'undo':
      editor.service('commandStack').undo();
      return;
    case 'redo':
      editor.service('commandStack').redo();
  }
}
