// The bars lie along edges of the canvas: the palette bar at its left, the
// quick bar at its top. A drag that starts on a bar crosses that edge, where
// the toolkit's auto-scroll scrolls the view while the pointer is within its
// inner threshold (20 px), and goes on scrolling every 15 ms while the
// pointer rests there, or while the engine is too busy to report the next
// move. The element follows the pointer in diagram coordinates, so it then
// lands off the pointer by that scroll, and the whole diagram moves with it.
// While such a drag runs, the edge's outer threshold lies above the inner
// one, so the view does not scroll at that edge; the first cleanup of a drag
// sets it back to 0, the toolkit's default.
import type { ServiceSource } from './palette-tools';

interface AutoScroll {
  _opts?: { scrollThresholdOut?: number[] };
  setOptions(options: { scrollThresholdOut: number[] }): void;
}

interface EventBus {
  once(event: string, callback: () => void): void;
}

/** The canvas edges in the auto-scroll's order of thresholds. */
export type CanvasEdge = 'left' | 'top';
const EDGE_INDEX: Record<CanvasEdge, number> = { left: 0, top: 1 };
const DEFAULT_OUT_THRESHOLDS = [0, 0, 0, 0];

function withEdge(thresholds: number[], edge: CanvasEdge, value: number): number[] {
  const changed = [...DEFAULT_OUT_THRESHOLDS].map((fallback, i) => thresholds[i] ?? fallback);
  changed[EDGE_INDEX[edge]] = value;
  return changed;
}

/** Keeps the view from scrolling at `edge` until the drag now starting is cleaned up. */
export function holdEdgeDuringDrag(editor: ServiceSource, edge: CanvasEdge, threshold: number): void {
  const autoScroll = editor.getService<AutoScroll>('autoScroll');
  const eventBus = editor.getService<EventBus>('eventBus');
  if (!autoScroll || !eventBus || typeof autoScroll.setOptions !== 'function') return;
  const current = autoScroll._opts?.scrollThresholdOut ?? DEFAULT_OUT_THRESHOLDS;
  autoScroll.setOptions({ scrollThresholdOut: withEdge(current, edge, threshold) });
  eventBus.once('drag.cleanup', () => {
    const after = autoScroll._opts?.scrollThresholdOut ?? DEFAULT_OUT_THRESHOLDS;
    autoScroll.setOptions({ scrollThresholdOut: withEdge(after, edge, 0) });
  });
}
