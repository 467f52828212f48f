// A data input association points at something inside the activity it
// leads to: one of its data inputs, or a placeholder property. The toolkit's
// behaviour sets that target anew on every change of the association and
// knows only its own placeholder: deleting the association forgets the
// file's data input, its undo then points at a new placeholder, and a
// placeholder taken away comes back as a new one. This replaces it under
// the same name: a target the activity owns is kept, a deleted
// association's target and a removed placeholder come back as they were.
import CommandInterceptor from 'diagram-js/lib/command/CommandInterceptor';
import { is } from 'bpmn-js/lib/util/ModelUtil';

const PLACEHOLDER_NAME = '__targetRef_placeholder';
const ASSOCIATION_COMMANDS = ['connection.create', 'connection.delete', 'connection.move', 'connection.reconnect'];

interface ModelElement {
  $parent?: ModelElement | null;
  name?: string;
  targetRef?: ModelElement | null;
  get(name: string): any;
}

interface Factory {
  create(type: string, attrs: object): ModelElement;
}

interface AssociationContext {
  connection: { businessObject: ModelElement; target?: { businessObject: ModelElement } | null };
  newTarget?: { businessObject: ModelElement };
  oldTarget?: { businessObject: ModelElement };
  target?: { businessObject: ModelElement };
}

/** A property of the element, or a data input of its input/output specification. */
const ownedBy = (target: ModelElement | null | undefined, owner: ModelElement) =>
  !!target && (target.$parent === owner || target.$parent?.$parent === owner);

export default class DataInputTargets extends (CommandInterceptor as any) {
  static $inject = ['eventBus', 'bpmnFactory'];

  private readonly detachedTargets = new WeakMap<ModelElement, ModelElement>();
  private readonly removedPlaceholders = new WeakMap<ModelElement, [ModelElement, number]>();

  constructor(eventBus: unknown, private readonly bpmnFactory: Factory) {
    super(eventBus);
    const fix = ({ context }: { context: AssociationContext }) => {
      if (is(context.connection, 'bpmn:DataInputAssociation')) this.fixTarget(context);
    };
    this.executed(ASSOCIATION_COMMANDS, fix);
    this.reverted(ASSOCIATION_COMMANDS, fix);
  }

  private fixTarget(context: AssociationContext): void {
    const association = context.connection.businessObject;
    const target = context.connection.target?.businessObject;
    for (const other of [(context.oldTarget ?? context.target)?.businessObject, context.newTarget?.businessObject]) {
      if (other && other !== target) this.dropUnusedPlaceholder(other, association);
    }
    if (!target) {
      if (association.targetRef) this.detachedTargets.set(association, association.targetRef);
      association.targetRef = null;
      return;
    }
    if (ownedBy(association.targetRef, target)) return;
    const detached = this.detachedTargets.get(association);
    if (!ownedBy(detached, target)) {
      association.targetRef = this.placeholderOf(target);
      return;
    }
    // A placeholder taken away with the association goes back with it.
    if (this.removedPlaceholders.get(target)?.[0] === detached) this.placeholderOf(target);
    association.targetRef = detached;
  }

  private placeholderOf(element: ModelElement): ModelElement {
    const properties: ModelElement[] = element.get('properties');
    const present = properties.find((property) => property.name === PLACEHOLDER_NAME);
    if (present) return present;
    const removed = this.removedPlaceholders.get(element);
    if (removed) {
      const [placeholder, index] = removed;
      properties.splice(Math.min(index, properties.length), 0, placeholder);
      placeholder.$parent = element;
      return placeholder;
    }
    const created = this.bpmnFactory.create('bpmn:Property', { name: PLACEHOLDER_NAME });
    created.$parent = element;
    properties.push(created);
    return created;
  }

  private dropUnusedPlaceholder(element: ModelElement, leaving: ModelElement): void {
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
  }
}
