// A data input association points at something inside the activity it
// leads to: one of its data inputs, or a placeholder property. The toolkit's
// behaviour sets that target anew on every change of the association and
// knows only its own placeholder: deleting the association forgets the
// file's data input, its undo then points at a new placeholder, and a
// placeholder taken away comes back as a new one. This replaces it under
// the same name: a target the activity owns is kept, a deleted
// association's target and a removed placeholder come back as they were.
// Each command keeps a log of what it changed here, and its revert plays
// the log back, so that an undo (of a replace that moved the association to
// a new activity, say) leaves the model exactly as it was.
import CommandInterceptor from 'diagram-js/lib/command/CommandInterceptor';
import type EventBus from 'diagram-js/lib/core/EventBus';
import { is } from 'bpmn-js/lib/util/ModelUtil';

const PLACEHOLDER_NAME = '__targetRef_placeholder';
const ASSOCIATION_COMMANDS = ['connection.create', 'connection.delete', 'connection.move', 'connection.reconnect'];

interface ModelElement {
  $parent?: ModelElement | null;
  name?: string;
  targetRef?: ModelElement | null;
  get<T>(name: string): T;
}

interface Factory {
  create(type: string, attrs: object): ModelElement;
}

type Change = () => void;

interface AssociationContext {
  dataInputChanges?: Change[];
  connection: { businessObject: ModelElement; target?: { businessObject: ModelElement } | null };
  newTarget?: { businessObject: ModelElement };
  oldTarget?: { businessObject: ModelElement };
  target?: { businessObject: ModelElement };
}

/** A property of the element, or a data input of its input/output specification. */
const ownedBy = (target: ModelElement | null | undefined, owner: ModelElement) =>
  !!target && (target.$parent === owner || target.$parent?.$parent === owner);

export default class DataInputTargets extends CommandInterceptor {
  static $inject = ['eventBus', 'bpmnFactory'];

  private readonly detachedTargets = new WeakMap<ModelElement, ModelElement>();
  private readonly removedPlaceholders = new WeakMap<ModelElement, [ModelElement, number]>();

  constructor(eventBus: EventBus, private readonly bpmnFactory: Factory) {
    super(eventBus);
    this.executed(ASSOCIATION_COMMANDS, ({ context }: { context: AssociationContext }) => {
      if (!is(context.connection, 'bpmn:DataInputAssociation')) return;
      const changes: Change[] = [];
      this.fixTarget(context, changes);
      context.dataInputChanges = changes;
    });
    this.reverted(ASSOCIATION_COMMANDS, ({ context }: { context: AssociationContext }) => {
      if (!is(context.connection, 'bpmn:DataInputAssociation')) return;
      const changes = context.dataInputChanges;
      delete context.dataInputChanges;
      if (changes) for (const undo of changes.reverse()) undo();
      else this.fixTarget(context, []);
    });
  }

  private setTarget(association: ModelElement, target: ModelElement | null, changes: Change[]): void {
    const before = association.targetRef;
    if (before === target) return;
    association.targetRef = target;
    changes.push(() => (association.targetRef = before));
  }

  private fixTarget(context: AssociationContext, changes: Change[]): void {
    const association = context.connection.businessObject;
    const target = context.connection.target?.businessObject;
    for (const other of [(context.oldTarget ?? context.target)?.businessObject, context.newTarget?.businessObject]) {
      if (other && other !== target) this.dropUnusedPlaceholder(other, association, changes);
    }
    if (!target) {
      if (association.targetRef) this.detachedTargets.set(association, association.targetRef);
      this.setTarget(association, null, changes);
      return;
    }
    if (ownedBy(association.targetRef, target)) return;
    const detached = this.detachedTargets.get(association);
    if (!ownedBy(detached, target)) {
      this.setTarget(association, this.placeholderOf(target, changes), changes);
      return;
    }
    // A placeholder taken away with the association goes back with it.
    if (this.removedPlaceholders.get(target)?.[0] === detached) this.placeholderOf(target, changes);
    this.setTarget(association, detached!, changes);
  }

  // A placeholder that an undo takes out again is remembered, so that the
  // redo brings back the same one.
  private insertProperty(element: ModelElement, property: ModelElement, index: number, changes: Change[]): void {
    const properties: ModelElement[] = element.get('properties');
    const parentBefore = property.$parent;
    properties.splice(index, 0, property);
    property.$parent = element;
    changes.push(() => {
      properties.splice(properties.indexOf(property), 1);
      property.$parent = parentBefore;
      this.removedPlaceholders.set(element, [property, index]);
    });
  }

  private placeholderOf(element: ModelElement, changes: Change[]): ModelElement {
    const properties: ModelElement[] = element.get('properties');
    const present = properties.find((property) => property.name === PLACEHOLDER_NAME);
    if (present) return present;
    const removed = this.removedPlaceholders.get(element);
    if (removed) {
      const [placeholder, index] = removed;
      this.insertProperty(element, placeholder, Math.min(index, properties.length), changes);
      return placeholder;
    }
    const created = this.bpmnFactory.create('bpmn:Property', { name: PLACEHOLDER_NAME });
    this.insertProperty(element, created, properties.length, changes);
    return created;
  }

  private dropUnusedPlaceholder(element: ModelElement, leaving: ModelElement, changes: Change[]): void {
    const properties: ModelElement[] = element.get('properties');
    const index = properties.findIndex((property) => property.name === PLACEHOLDER_NAME);
    if (index < 0) return;
    const placeholder = properties[index];
    const used = (element.get('dataInputAssociations') as ModelElement[]).some(
      (association) => association !== leaving && association.targetRef === placeholder,
    );
    if (used) return;
    properties.splice(index, 1);
    this.removedPlaceholders.set(element, [placeholder, index]);
    changes.push(() => properties.splice(index, 0, placeholder));
  }
}
