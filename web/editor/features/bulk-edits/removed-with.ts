// Everything that goes when elements are removed: the elements, their
// children, labels, attached shapes and the connections at any of them.

export interface GraphElement {
  children?: GraphElement[];
  labels?: GraphElement[];
  incoming?: GraphElement[];
  outgoing?: GraphElement[];
  attachers?: GraphElement[];
}

export function removedWith(elements: readonly GraphElement[]): Set<GraphElement> {
  const removed = new Set<GraphElement>();
  const pending = [...elements];
  while (pending.length > 0) {
    const element = pending.pop();
    if (!element || removed.has(element)) continue;
    removed.add(element);
    for (const related of [element.children, element.labels, element.incoming, element.outgoing, element.attachers]) {
      if (related) pending.push(...related);
    }
  }
  return removed;
}
