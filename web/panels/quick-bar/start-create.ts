// Placing a kind from the quick bar. The bar sits at the canvas's top edge,
// so while its drag runs the view must not scroll up: the top outer
// threshold goes above the inner one until the drag is cleaned up.
import type { TypeDefinition } from '../../kinds';
import { createServices, newKindShape, type ServiceSource } from '../palette-bar';

interface AutoScroll {
  _opts?: { scrollThresholdOut?: number[] };
  setOptions(options: { scrollThresholdOut: number[] }): void;
}

interface EventBus {
  once(event: string, callback: () => void): void;
}

export const QUICK_BAR_TOP_THRESHOLD = 46;
const DEFAULT_OUT_THRESHOLDS = [0, 0, 0, 0];

type CreatableKind = Pick<TypeDefinition, 'bpmnType' | 'isExpanded' | 'stepType'>;

function withTop(thresholds: number[], top: number): number[] {
  const [left, , right, bottom] = thresholds;
  return [left, top, right, bottom];
}

function holdTopEdgeDuringDrag(editor: ServiceSource): void {
  const autoScroll = editor.getService<AutoScroll>('autoScroll');
  const eventBus = editor.getService<EventBus>('eventBus');
  if (!autoScroll || !eventBus || typeof autoScroll.setOptions !== 'function') return;
  const current = autoScroll._opts?.scrollThresholdOut ?? DEFAULT_OUT_THRESHOLDS;
  autoScroll.setOptions({ scrollThresholdOut: withTop(current, QUICK_BAR_TOP_THRESHOLD) });
  eventBus.once('drag.cleanup', () => {
    const after = autoScroll._opts?.scrollThresholdOut ?? DEFAULT_OUT_THRESHOLDS;
    autoScroll.setOptions({ scrollThresholdOut: withTop(after, 0) });
  });
}

/** Starts placing a new element of the kind with the press; no event definition. */
export function startCreate(editor: ServiceSource | null | undefined, kind: CreatableKind, event: Event): void {
  const services = createServices(editor);
  if (!editor || !services) return;
  holdTopEdgeDuringDrag(editor);
  services.create.start(event, newKindShape(services.elementFactory, kind, { eventDefinition: false, stepType: true }));
}
