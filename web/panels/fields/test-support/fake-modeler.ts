// A modeler for the panels' Node tests: the real metamodel, and a property
// command that sets values on the business object, is recorded, can be
// undone and announces itself on the event bus as the toolkit's does.
import { createModdle, type Moddle } from '../../../editor/test-support/moddle';

type Listener = (event?: unknown) => void;

export interface RecordedUpdate {
  element: FakeElement;
  properties: Record<string, unknown>;
}

export interface FakeElement {
  id: string;
  type: string;
  businessObject: any;
  labelTarget?: FakeElement;
}

export class FakeModeler {
  readonly moddle: Moddle = createModdle();
  readonly updates: RecordedUpdate[] = [];
  private readonly undoable: { element: FakeElement; before: Record<string, unknown> }[] = [];
  private readonly listeners = new Map<string, Set<Listener>>();
  elements: FakeElement[] = [];
  /** Makes the next property command throw. */
  failNext = false;

  readonly eventBus = {
    on: (name: string, listener: Listener) => {
      if (!this.listeners.has(name)) this.listeners.set(name, new Set());
      this.listeners.get(name)!.add(listener);
    },
    off: (name: string, listener: Listener) => void this.listeners.get(name)?.delete(listener),
    fire: (name: string, event?: unknown) => {
      for (const listener of [...(this.listeners.get(name) ?? [])]) listener(event);
    },
  };

  readonly modeling = {
    updateProperties: (element: FakeElement, properties: Record<string, unknown>) => {
      if (this.failNext) {
        this.failNext = false;
        throw new Error('command failed');
      }
      const bo = element.businessObject;
      const before = Object.fromEntries(Object.keys(properties).map((key) => [key, bo.get(key)]));
      for (const [key, value] of Object.entries(properties)) bo.set(key, value);
      this.updates.push({ element, properties });
      this.undoable.push({ element, before });
      this.eventBus.fire('commandStack.changed');
    },
  };

  readonly elementRegistry = {
    filter: (accept: (element: FakeElement) => boolean) => this.elements.filter(accept),
    getAll: () => [...this.elements],
  };

  get(name: string): any {
    const services: Record<string, unknown> = {
      moddle: this.moddle,
      modeling: this.modeling,
      eventBus: this.eventBus,
      elementRegistry: this.elementRegistry,
    };
    if (!(name in services)) throw new Error(`no service ${name}`);
    return services[name];
  }

  undo(): void {
    const step = this.undoable.pop();
    if (!step) return;
    for (const [key, value] of Object.entries(step.before)) step.element.businessObject.set(key, value);
    this.eventBus.fire('commandStack.changed');
  }

  /** A diagram element over a new business object of the type. */
  element(type: string, attrs: Record<string, unknown> = {}, plain: Record<string, unknown> = {}): FakeElement {
    const businessObject = this.moddle.create(type, { id: `${type.replace('bpmn:', '')}_${this.elements.length + 1}`, ...attrs });
    for (const [key, value] of Object.entries(plain)) businessObject.set(key, value);
    const element = { id: businessObject.id, type, businessObject };
    this.elements.push(element);
    return element;
  }
}
