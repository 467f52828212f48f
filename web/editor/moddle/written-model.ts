// What the writer reaches from a root: the model objects, found through the
// properties each object has set (the writer writes only those), and per
// type the names of the properties set on its objects. An object sets far
// fewer properties than its type declares: a task's type declares over a
// hundred.
import type { ModdleElement } from 'moddle';

// The metamodel's descriptor of a property; its package names the type only
// through an element's descriptor.
export type PropertyDescriptor = ModdleElement['$descriptor']['properties'][number];

export interface Descriptor {
  isGeneric?: boolean;
  ns?: { prefix?: string };
  properties?: { name: string }[];
  propertiesByName?: Record<string, { isReference?: boolean; isAttr?: boolean } | undefined>;
}

export interface ModelObject {
  $type: string;
  $descriptor: Descriptor;
  $children?: ModelObject[];
  [key: string]: unknown;
}

export interface WrittenModel {
  /** Every object the writer may write, each once; a few more at most. */
  elements: ModelObject[];
  /** Per type of the typed objects, the names of their own properties. */
  setNames: Map<Descriptor, Set<string>>;
}

const isModelObject = (value: unknown): value is ModelObject =>
  typeof value === 'object' && value !== null && typeof (value as ModelObject).$type === 'string';

export function writtenModel(root: unknown): WrittenModel {
  const elements: ModelObject[] = [];
  const setNames = new Map<Descriptor, Set<string>>();
  const seen = new Set<ModelObject>();
  const stack: unknown[] = [root];
  while (stack.length > 0) {
    const element = stack.pop();
    if (!isModelObject(element) || seen.has(element)) continue;
    seen.add(element);
    elements.push(element);
    const descriptor = element.$descriptor;
    if (!descriptor || descriptor.isGeneric) {
      for (const child of element.$children ?? []) stack.push(child);
      continue;
    }
    let names = setNames.get(descriptor);
    if (!names) setNames.set(descriptor, (names = new Set()));
    // References are own properties too, but not enumerable ones.
    for (const name of Object.getOwnPropertyNames(element)) {
      const property = descriptor.propertiesByName?.[name];
      if (!property) continue;
      names.add(name);
      if (property.isReference || property.isAttr) continue;
      const value = element[name];
      if (Array.isArray(value)) for (const item of value) stack.push(item);
      else stack.push(value);
    }
  }
  return { elements, setNames };
}
