// The toolkit draws shapes and labels at whole-number bounds, and a label
// the file gives no bounds at a place it computes; its updater then writes
// a shape's drawn bounds into the diagram interchange whenever the shape
// changes. So a move and its undo, or a delete and its undo, round the
// file's fractional bounds and add label bounds the file never had. A shape
// that is back where it was drawn at opening gets back the interchange it
// was opened with.
import type { Shape } from 'bpmn-js/lib/model/Types';
import type { BpmndiBPMNShape, DcBounds } from 'bpmn-moddle/types';
import type ElementRegistry from 'diagram-js/lib/core/ElementRegistry';
import type EventBus from 'diagram-js/lib/core/EventBus';
import type { ModdleElement } from 'moddle';
import { getDi, is } from 'bpmn-js/lib/util/ModelUtil';

// After the toolkit's updater, which writes label bounds at the default priority.
const AFTER_UPDATER = 500;

type Box = [x: number, y: number, width: number, height: number];

type Bounds = ModdleElement<DcBounds>;
type ShapeDi = ModdleElement<BpmndiBPMNShape>;

interface Opened {
  drawnAt: Box;
  /** The interchange's own values; null where it had none. */
  bounds: Box | null;
  embeddedLabel: Box | null;
  hadLabel: boolean;
}

const boxOf = (bounds: Bounds | undefined): Box | null =>
  bounds ? ([bounds.x, bounds.y, bounds.width, bounds.height] as Box) : null;
const sameBox = (a: Box, b: Box) => a.every((value, index) => value === b[index]);
const assignBox = (bounds: Bounds, [x, y, width, height]: Box) => Object.assign(bounds, { x, y, width, height });
const isLabel = (shape: Shape) => shape.type === 'label';

/** The interchange element whose bounds describe the shape. */
function describedBy(shape: Shape, di: ShapeDi): ShapeDi | ShapeDi['label'] {
  return isLabel(shape) ? di.label : di;
}

function embeddedLabelOf(shape: Shape, di: ShapeDi): ShapeDi['label'] {
  return !isLabel(shape) && is(shape, 'bpmn:Activity') ? di.label : undefined;
}

export default class KeepImportedBounds {
  static $inject = ['eventBus', 'elementRegistry'];

  private opened = new WeakMap<Shape, Opened>();

  constructor(eventBus: EventBus, elementRegistry: ElementRegistry) {
    eventBus.on('import.done', AFTER_UPDATER, () => {
      this.opened = new WeakMap();
      // Connections among them are told apart by their waypoints.
      for (const shape of elementRegistry.getAll() as Shape[]) this.record(shape);
    });
    eventBus.on('shape.changed', AFTER_UPDATER, ({ element }: { element: Shape }) => this.restore(element));
  }

  private record(shape: Shape): void {
    const di: ShapeDi | undefined = shape.waypoints ? undefined : getDi(shape);
    if (!di || typeof shape.x !== 'number') return;
    const target = describedBy(shape, di);
    this.opened.set(shape, {
      drawnAt: [shape.x, shape.y, shape.width, shape.height],
      bounds: boxOf(target?.bounds),
      embeddedLabel: boxOf(embeddedLabelOf(shape, di)?.bounds),
      hadLabel: !!di.label,
    });
  }

  private restore(shape: Shape): void {
    const opened = this.opened.get(shape);
    if (!opened || !sameBox(opened.drawnAt, [shape.x, shape.y, shape.width, shape.height])) return;
    const di: ShapeDi = getDi(shape);
    if (isLabel(shape)) {
      if (!opened.hadLabel) di.label = undefined;
      else if (!opened.bounds) di.label!.bounds = undefined;
      else assignBox(di.label!.bounds!, opened.bounds);
      return;
    }
    if (opened.bounds && di.bounds) assignBox(di.bounds, opened.bounds);
    const embedded = embeddedLabelOf(shape, di)?.bounds;
    if (opened.embeddedLabel && embedded) assignBox(embedded, opened.embeddedLabel);
  }
}
