// An edge's interchange may name the shapes it joins. The toolkit's updater
// clears them when the connection loses its ends (a delete) and never puts
// them back; this keeps what was cleared, per edge, for the undo.
interface DiElement {
  bpmnElement?: unknown;
}

export interface EdgeDi {
  sourceElement?: DiElement | null;
  targetElement?: DiElement | null;
}

type End = 'sourceElement' | 'targetElement';

export class ConnectionEnds {
  private readonly cleared = new WeakMap<EdgeDi, Partial<Record<End, DiElement>>>();

  /** Before the toolkit's update: what it is about to clear. */
  remember(edge: EdgeDi | undefined, source: unknown, target: unknown): void {
    if (!edge) return;
    const kept = this.cleared.get(edge) ?? {};
    if (!source && edge.sourceElement) kept.sourceElement = edge.sourceElement;
    if (!target && edge.targetElement) kept.targetElement = edge.targetElement;
    this.cleared.set(edge, kept);
  }

  /** After it: an end joined to the element it named before gets its name back. */
  restore(edge: EdgeDi | undefined, sourceElement: unknown, targetElement: unknown): void {
    const kept = edge && this.cleared.get(edge);
    if (!kept) return;
    for (const [end, joined] of [['sourceElement', sourceElement], ['targetElement', targetElement]] as [End, unknown][]) {
      const named = kept[end];
      if (named && !edge[end] && joined) {
        edge[end] = named;
        delete kept[end];
      }
    }
  }
}
