// Placing a kind from the quick bar. The bar sits at the canvas's top edge,
// so while its drag runs the view must not scroll up: the top outer
// threshold goes above the inner one until the drag is cleaned up.
import type { TypeDefinition } from '../../kinds';
import { createServices, holdEdgeDuringDrag, newKindShape, type ServiceSource } from '../palette-bar';

export const QUICK_BAR_TOP_THRESHOLD = 46;

type CreatableKind = Pick<TypeDefinition, 'bpmnType' | 'isExpanded' | 'stepType'>;

/** Starts placing a new element of the kind with the press; no event definition. */
export function startCreate(editor: ServiceSource | null | undefined, kind: CreatableKind, event: Event): void {
  const services = createServices(editor);
  if (!editor || !services) return;
  holdEdgeDuringDrag(editor, 'top', QUICK_BAR_TOP_THRESHOLD);
  services.create.start(event, newKindShape(services.elementFactory, kind, { eventDefinition: false, stepType: true }));
}
