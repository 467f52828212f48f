// The toolkit's ordering of a parent's children (where a moved or created
// element goes among them), with two changes:
//
// It puts a sequence flow into the nearest pool or process above its parent
// and throws when there is none, as for a flow between shapes of an unpooled
// process, which sit in the collaboration. There the flow stays in the parent
// it was given, on top.
//
// It scans all of the parent's children for every element, so a move of all
// elements cost time in the square of their number: within one command its
// answers are remembered (`orderingMemo`), and forgotten at the end of every
// command, undo or redo and whenever a shape or connection is added.
import type Canvas from 'diagram-js/lib/core/Canvas';
import type EventBus from 'diagram-js/lib/core/EventBus';
import BpmnOrderingProvider from 'bpmn-js/lib/features/ordering/BpmnOrderingProvider';
import { isAny } from 'bpmn-js/lib/util/ModelUtil';
import { orderingMemo, type GetOrdering, type OrderedElement } from './ordering-memo';

const FLOW_CONTAINERS = ['bpmn:Participant', 'bpmn:FlowElementsContainer'];

function hasFlowContainer(parent: OrderedElement | null | undefined): boolean {
  for (let shape = parent; shape; shape = shape.parent) if (isAny(shape, FLOW_CONTAINERS)) return true;
  return false;
}

export default class MemoOrderingProvider extends BpmnOrderingProvider {
  static $inject = ['eventBus', 'canvas'];

  constructor(eventBus: EventBus, canvas: Canvas) {
    super(eventBus, canvas);
    // The toolkit's provider sets its `getOrdering` in its constructor, on
    // the instance, so this one does so too. (Its published type has the
    // index a string or a number; it is a number.)
    const scan = this.getOrdering as unknown as GetOrdering;
    const unpooled: GetOrdering = (element, newParent) => {
      if (isAny(element, ['bpmn:SequenceFlow']) && newParent && !hasFlowContainer(newParent)) {
        return { parent: newParent, index: -1 };
      }
      return scan.call(this, element, newParent);
    };
    const memo = orderingMemo(unpooled);
    this.getOrdering = memo.getOrdering as unknown as BpmnOrderingProvider['getOrdering'];
    eventBus.on(['commandStack.changed', 'shape.added', 'connection.added', 'diagram.clear'], memo.forget);
  }
}
