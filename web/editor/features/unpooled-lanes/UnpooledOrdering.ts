// The toolkit's ordering puts a sequence flow into the
// nearest pool or process above its parent and throws when there is none,
// as for a flow between shapes of an unpooled process, which sit in the
// collaboration. There the flow stays in the parent it was given, on top.
import BpmnOrderingProvider from 'bpmn-js/lib/features/ordering/BpmnOrderingProvider';
import { isAny } from 'bpmn-js/lib/util/ModelUtil';

const FLOW_CONTAINERS = ['bpmn:Participant', 'bpmn:FlowElementsContainer'];

interface Shape {
  parent?: Shape;
}

function hasFlowContainer(parent: Shape | undefined): boolean {
  for (let shape = parent; shape; shape = shape.parent) if (isAny(shape, FLOW_CONTAINERS)) return true;
  return false;
}

export default class UnpooledOrdering extends (BpmnOrderingProvider as any) {
  static $inject = ['eventBus', 'canvas'];

  constructor(eventBus: unknown, canvas: unknown) {
    super(eventBus, canvas);
    const ordering = this.getOrdering;
    this.getOrdering = (element: Shape, newParent: Shape) => {
      if (isAny(element, ['bpmn:SequenceFlow']) && newParent && !hasFlowContainer(newParent)) {
        return { parent: newParent, index: -1 };
      }
      return ordering.call(this, element, newParent);
    };
  }
}
