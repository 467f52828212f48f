// Placing a new element of a kind: the toolkit's element factory makes the
// shape and its create service lets it follow the pointer until released,
// where it is added as one command.
import type { TypeDefinition } from '../../kinds';
import { holdEdgeDuringDrag } from './edge-hold';
import type { ServiceSource } from './palette-tools';

export interface CreateServices {
  create: { start(event: Event, shape: unknown): void };
  elementFactory: { createShape(attrs: Record<string, unknown>): { businessObject?: any } };
}

type ShapeKind = Pick<TypeDefinition, 'bpmnType' | 'isExpanded' | 'eventDefinitionType' | 'stepType'>;

export interface ShapeOptions {
  /** Give the shape one event definition of the kind's type. */
  eventDefinition: boolean;
  /** Write the kind's step type on a new task. */
  stepType: boolean;
}

export const PLAIN_TASK = 'bpmn:Task';

// Above the auto-scroll's inner threshold: the drag from the bar never
// scrolls the view at the canvas's left edge, which it crosses.
export const PALETTE_BAR_LEFT_THRESHOLD = 50;

/** The create and element-factory services, or null when either is missing. */
export function createServices(editor: ServiceSource | null | undefined): CreateServices | null {
  const create = editor?.getService<CreateServices['create']>('create');
  const elementFactory = editor?.getService<CreateServices['elementFactory']>('elementFactory');
  return create && elementFactory ? { create, elementFactory } : null;
}

export function newKindShape(factory: CreateServices['elementFactory'], kind: ShapeKind, options: ShapeOptions) {
  const attrs: Record<string, unknown> = { type: kind.bpmnType };
  if (kind.isExpanded === true) attrs.isExpanded = true;
  if (options.eventDefinition && kind.eventDefinitionType) attrs.eventDefinitionType = kind.eventDefinitionType;
  const shape = factory.createShape(attrs);
  if (options.stepType && kind.bpmnType === PLAIN_TASK && kind.stepType && shape.businessObject) {
    shape.businessObject.stepType = kind.stepType;
  }
  return shape;
}

/** The palette bar's creation: workflow kinds, with their event definition; the left edge holds still. */
export function startPaletteCreate(editor: ServiceSource | null | undefined, kind: ShapeKind, event: Event): void {
  const services = createServices(editor);
  if (!editor || !services) return;
  holdEdgeDuringDrag(editor, 'left', PALETTE_BAR_LEFT_THRESHOLD);
  services.create.start(event, newKindShape(services.elementFactory, kind, { eventDefinition: true, stepType: false }));
}
