// Dragging a kind from the types panel onto the canvas: the new element
// follows the pointer and is placed where the button is released.
import type { TypeDefinition } from '../../kinds/types';
import { createServices, newKindShape, type ServiceSource } from '../palette-bar';

export function startPlacingKind(
  kind: TypeDefinition,
  event: MouseEvent,
  editor: ServiceSource | null | undefined,
  enabled: boolean,
): void {
  if (!enabled || !editor) return;
  event.preventDefault();
  const services = createServices(editor);
  if (!services) return;
  const shape = newKindShape(services.elementFactory, kind, { eventDefinition: true, stepType: true });
  services.create.start(event, shape);
}
