// The toolkit's updater gives every drawn element the model parent of the
// shape it sits in. Some elements have no such parent, and there it throws
// half-way, after taking the element out of its old parent:
//
// - shapes of a process that no pool refers to, which other tools draw
//   straight into the collaboration: their shapes' parent is the
//   collaboration, which holds neither flow elements nor lanes; so too any
//   element whose shape other tools drew where its kind cannot be held;
// - the data inputs and outputs of a process, which live in its
//   input/output specification rather than among its flow elements.
//
// Such an element keeps the model parent it has, gets back the one it had
// when it returns (undo of a delete), and a data input or output leaves its
// specification, and its entries in the input and output sets, on delete
// and returns to the same places on undo. An edge that names the shapes it
// joins names them again when an undo joins them again.
//
// The toolkit's `BpmnUpdater.updateDiParent` adds an element's diagram
// entry to the plane it moves to but leaves it in the plane it came from:
// a collapse, which moves the sub-process's content onto a plane of its
// own, left every entry in two planes, written twice, and an undo then
// added each a second time to the first plane, where a later removal left
// one behind. Here the entry leaves the plane it came from, and comes back
// to the place it had there.
import BpmnUpdater from 'bpmn-js/lib/features/modeling/BpmnUpdater';
import type { Connection, Element, Parent } from 'bpmn-js/lib/model/Types';
import { getDi, is } from 'bpmn-js/lib/util/ModelUtil';
import { ConnectionEnds } from './connection-ends';

/** Whether the model element lies inside the container, at any depth. */
function isInside(element: ModelElement | undefined, container: ModelElement | undefined): boolean {
  if (!element || !container || element === container) return false;
  for (let parent = element.$parent; parent; parent = parent.$parent) if (parent === container) return true;
  return false;
}

interface ModelElement {
  $type: string;
  $descriptor?: { propertiesByName?: Record<string, unknown> };
  $parent?: ModelElement | null;
  processRef?: ModelElement;
  bpmnElement?: ModelElement;
  get<T>(name: string): T;
}

interface DrawnElement {
  businessObject: ModelElement;
  source?: { businessObject?: ModelElement };
}

// A list an element was taken out of, and where it stood.
type Place = [list: ModelElement[], index: number];

interface RemovedData {
  parent: ModelElement;
  places: Place[];
}

const SET_REFS = {
  'bpmn:DataInput': ['inputSets', ['dataInputRefs', 'optionalInputRefs', 'whileExecutingInputRefs']],
  'bpmn:DataOutput': ['outputSets', ['dataOutputRefs', 'optionalOutputRefs', 'whileExecutingOutputRefs']],
} as const;

const isDataPort = (element: ModelElement) => is(element, 'bpmn:DataInput') || is(element, 'bpmn:DataOutput');

// The list of its model parent an element of each kind is kept in.
const CONTAINMENTS: [string, string][] = [
  ['bpmn:Lane', 'lanes'],
  ['bpmn:FlowElement', 'flowElements'],
  ['bpmn:Artifact', 'artifacts'],
  ['bpmn:MessageFlow', 'messageFlows'],
  ['bpmn:Participant', 'participants'],
  ['bpmn:DataOutputAssociation', 'dataOutputAssociations'],
  ['bpmn:DataInputAssociation', 'dataInputAssociations'],
];

const containmentOf = (element: ModelElement) => CONTAINMENTS.find(([type]) => is(element, type))?.[1];

const holds = (container: ModelElement | null | undefined, property: string) =>
  !!container?.$descriptor?.propertiesByName?.[property];

/** The model element the toolkit would put an element into, given the parent of its shape. */
function containerFor(element: ModelElement, parent: ModelElement): ModelElement | null | undefined {
  if (is(element, 'bpmn:Lane') && is(parent, 'bpmn:Lane')) return parent;
  let container: ModelElement | null | undefined = is(parent, 'bpmn:Participant') ? parent.processRef : parent;
  if (is(element, 'bpmn:FlowElement')) {
    while (container && is(container, 'bpmn:Lane')) container = container.$parent?.$parent;
  } else if (is(element, 'bpmn:Artifact')) {
    while (container && !['bpmn:Process', 'bpmn:SubProcess', 'bpmn:Collaboration'].some((type) => is(container, type))) {
      container = is(container, 'bpmn:Participant') ? container.processRef : container.$parent;
    }
  }
  return container;
}

/** Whether the toolkit finds, from the shape's parent, a model parent that can hold the element. */
function canHold(element: ModelElement, parent: ModelElement): boolean {
  const containment = containmentOf(element);
  if (!containment) return true;
  const container = containerFor(element, parent);
  // A lane goes into a lane set of the container, made when it has none.
  return is(element, 'bpmn:Lane') ? holds(container, 'laneSets') || holds(container, 'childLaneSet') : holds(container, containment);
}

function take(list: ModelElement[] | undefined, element: ModelElement, places: Place[]): void {
  const index = list ? list.indexOf(element) : -1;
  if (index < 0) return;
  list!.splice(index, 1);
  places.push([list!, index]);
}

export default class SemanticParentUpdater extends BpmnUpdater {
  static $inject = ['eventBus', 'bpmnFactory', 'connectionDocking'];

  private readonly lastParents = new WeakMap<ModelElement, ModelElement>();
  private readonly removedData = new WeakMap<ModelElement, RemovedData>();
  private readonly connectionEnds = new ConnectionEnds();
  private readonly planePlaces = new WeakMap<ModelElement, [ModelElement, number]>();
  private updating: DrawnElement | undefined;

  updateDiConnection(connection: Connection, newSource: Element, newTarget: Element): void {
    const edge = getDi(connection);
    this.connectionEnds.remember(edge, newSource, newTarget);
    super.updateDiConnection(connection, newSource, newTarget);
    this.connectionEnds.restore(edge, newSource, newTarget);
  }

  /** Where an element that has no model parent yet belongs, should its shape's parent hold none. */
  adopt(element: ModelElement, parent: ModelElement): void {
    this.lastParents.set(element, parent);
  }

  updateSemanticParent(element: ModelElement, newParent: ModelElement | null, visualParent?: unknown): void {
    if (isDataPort(element)) {
      this.updateDataPortParent(element, newParent);
      return;
    }
    if (newParent && !canHold(element, newParent)) {
      const home = element.$parent ?? this.lastParents.get(element) ?? this.newElementParent(element);
      if (home) {
        this.returnHome(element, home);
        return;
      }
    }
    if (element.$parent) this.lastParents.set(element, element.$parent);
    super.updateSemanticParent(element, newParent, visualParent);
  }

  updateDiParent(di: ModelElement, parentDi: ModelElement | null): void {
    const plane = parentDi && !is(parentDi, 'bpmndi:BPMNPlane') ? parentDi.$parent : parentDi;
    const from = di.$parent;
    const crossing = !!plane && !!from && from !== plane && is(from, 'bpmndi:BPMNPlane');
    if (crossing) this.leavePlane(di, from!);
    super.updateDiParent(di, parentDi);
    if (!crossing || di.$parent !== plane) return;
    this.returnToPlace(di, plane!);
    // The entries of what the element holds go with it. The toolkit moves
    // each of them too as it moves a container onto a plane, but when it
    // moves them back it moves them first, while the container's entry is
    // still on the other plane, so they would stay there, and go with it.
    for (const entry of [...from!.get<ModelElement[]>('planeElement')]) {
      if (!isInside(entry.bpmnElement, di.bpmnElement)) continue;
      this.leavePlane(entry, from!);
      plane!.get<ModelElement[]>('planeElement').push(entry);
      entry.$parent = plane;
      this.returnToPlace(entry, plane!);
    }
  }

  private leavePlane(di: ModelElement, from: ModelElement): void {
    const list: ModelElement[] = from.get('planeElement');
    const index = list.indexOf(di);
    if (index < 0) return;
    list.splice(index, 1);
    this.planePlaces.set(di, [from, index]);
  }

  // An entry back on the plane it came from takes its old place there.
  private returnToPlace(di: ModelElement, plane: ModelElement): void {
    const place = this.planePlaces.get(di);
    if (!place || place[0] !== plane) return;
    const list: ModelElement[] = plane.get('planeElement');
    if (list[list.length - 1] !== di) return;
    list.pop();
    list.splice(Math.min(place[1], list.length), 0, di);
    this.planePlaces.delete(di);
  }

  updateParent(element: Element, oldParent: Parent): void {
    this.updating = element;
    try {
      super.updateParent(element, oldParent);
    } finally {
      this.updating = undefined;
    }
  }

  // A new sequence flow belongs where its source is, the model does not
  // name the source yet when the parent is set; a data object where its
  // reference, placed just before it, is.
  private newElementParent(element: ModelElement): ModelElement | undefined {
    const drawn = this.updating;
    if (drawn?.businessObject.get('dataObjectRef') === element) return drawn.businessObject.$parent ?? undefined;
    if (!is(element, 'bpmn:SequenceFlow') || drawn?.businessObject !== element) return undefined;
    return drawn.source?.businessObject?.$parent ?? undefined;
  }

  private returnHome(element: ModelElement, home: ModelElement): void {
    if (element.$parent === home) return;
    home.get<ModelElement[]>(containmentOf(element)!).push(element);
    element.$parent = home;
  }

  private updateDataPortParent(element: ModelElement, newParent: ModelElement | null): void {
    const parent = element.$parent;
    if (!newParent) {
      if (parent) this.removeDataPort(element, parent);
      return;
    }
    const removed = this.removedData.get(element);
    if (!parent && removed) {
      // Back in reverse order, so that each index is the one it had.
      for (const [list, index] of [...removed.places].reverse()) list.splice(index, 0, element);
      element.$parent = removed.parent;
      this.removedData.delete(element);
    }
    // Anywhere else it stays in the specification it belongs to.
  }

  private removeDataPort(element: ModelElement, specification: ModelElement): void {
    const [setsName, refNames] = SET_REFS[is(element, 'bpmn:DataInput') ? 'bpmn:DataInput' : 'bpmn:DataOutput'];
    const places: Place[] = [];
    take(specification.get(is(element, 'bpmn:DataInput') ? 'dataInputs' : 'dataOutputs'), element, places);
    for (const set of specification.get<ModelElement[] | undefined>(setsName) ?? []) {
      for (const name of refNames) take(set.get(name), element, places);
    }
    this.removedData.set(element, { parent: specification, places });
    element.$parent = null;
  }
}
