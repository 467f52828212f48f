// Where a moved or created element goes among its new parent's children:
// the toolkit scans all of the parent's children for every element, so a
// move of all elements cost time in the square of their number. Within one
// command this remembers, per parent and order level, the first child that
// an element of that level must stay in front of, and answers what the scan
// would from where that child is now.
//
// The remembered child stays the first one for its level while no element
// of a higher level arrives in the parent or moves within it (that drops the
// parent's lower levels) and no shape or connection is added otherwise
// (that, and the end of every command, undo or redo, forgets everything).
import { is, isAny } from 'bpmn-js/lib/util/ModelUtil';

interface Order {
  level: number;
  containers?: string[];
}

export interface OrderedElement {
  parent?: OrderedElement | null;
  children: OrderedElement[];
  labelTarget?: unknown;
  order?: Order;
  type?: string;
  businessObject?: unknown;
}

export interface Ordering {
  index: number;
  parent: OrderedElement;
}

export type GetOrdering = (element: OrderedElement, newParent: OrderedElement) => Ordering | undefined;

// The parent that an element of these containers' kind really goes to.
function actualParent(parent: OrderedElement | null | undefined, containers: string[]): OrderedElement | undefined {
  let candidate = parent;
  while (candidate && !isAny(candidate, containers)) candidate = candidate.parent;
  return candidate ?? undefined;
}

/** A memo over `scan` (the toolkit's ordering) and a way to forget it all. */
export function orderingMemo(scan: GetOrdering): { getOrdering: GetOrdering; forget(): void } {
  // Per parent and level: the first child in front of which elements of the
  // level go, or null when they go last.
  const firstAbove = new Map<OrderedElement, Map<number, OrderedElement | null>>();

  const getOrdering: GetOrdering = (element, newParent) => {
    const order = element.order;
    // Labels and annotations go on top; an element whose order is not yet
    // known has it computed by the scan.
    if (!order || element.labelTarget || is(element, 'bpmn:TextAnnotation')) return scan(element, newParent);
    const parent = order.containers ? actualParent(newParent, order.containers) : newParent;
    if (!parent) return scan(element, newParent);

    let levels = firstAbove.get(parent);
    if (!levels) firstAbove.set(parent, (levels = new Map()));
    // This element may land in front of what lower levels remembered.
    for (const level of levels.keys()) if (level < order.level) levels.delete(level);

    const first = levels.get(order.level);
    const children = parent.children;
    if (first === null) return { index: -1, parent };
    if (first !== undefined && first.parent === parent) {
      const insertIndex = children.indexOf(first);
      const currentIndex = children.indexOf(element);
      return { index: currentIndex !== -1 && currentIndex < insertIndex ? insertIndex - 1 : insertIndex, parent };
    }

    const ordering = scan(element, newParent);
    if (ordering && ordering.parent === parent) {
      // The scan's index counts the element out when it stood in front.
      const currentIndex = children.indexOf(element);
      const insertIndex = ordering.index === -1 || currentIndex === -1 || currentIndex > ordering.index ? ordering.index : ordering.index + 1;
      levels.set(order.level, insertIndex === -1 ? null : children[insertIndex]);
    }
    return ordering;
  };

  return { getOrdering, forget: () => firstAbove.clear() };
}
