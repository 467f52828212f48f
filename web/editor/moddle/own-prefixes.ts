// The writer names an element with the prefix of the nearest declaration of
// its namespace, without looking whether a declaration nearer still binds
// that prefix to another one. Some files bind `di` to the diagram
// interchange of BPMN on each edge and back to that of the diagram
// definition on each waypoint: a waypoint the editor made had no such
// declaration and was written in the wrong namespace, so the next read lost
// it. Before writing, an element whose prefix would be bound to another
// namespace where it stands declares its own, as the file's own do.
import type { ModelObject, PropertyDescriptor } from './written-model';


interface Metamodel {
  getPackage?(prefix: string): { uri?: string } | undefined;
}

/** Prefix (`''` for the default namespace) to namespace, and back to the nearest prefix. */
interface Scope {
  uriOf: Map<string, string>;
  prefixOf: Map<string, string>;
}

const isModelObject = (value: unknown): value is ModelObject =>
  typeof value === 'object' && value !== null && typeof (value as ModelObject).$type === 'string';

function declarationsOf(element: ModelObject): [string, string][] {
  const names = element.$descriptor?.isGeneric ? element : (element.$attrs as Record<string, unknown> | undefined);
  const found: [string, string][] = [];
  for (const [name, value] of Object.entries(names ?? {})) {
    if (typeof value !== 'string') continue;
    if (name === 'xmlns' && value !== '') found.push(['', value]);
    else if (name.startsWith('xmlns:')) found.push([name.slice(6), value]);
  }
  return found;
}

function within(scope: Scope, declarations: [string, string][]): Scope {
  if (declarations.length === 0) return scope;
  const inner = { uriOf: new Map(scope.uriOf), prefixOf: new Map(scope.prefixOf) };
  for (const [prefix, uri] of declarations) {
    inner.uriOf.set(prefix, uri);
    inner.prefixOf.set(uri, prefix);
  }
  return inner;
}

/** The namespace of the name an element is written under: its property's where the element takes that name. */
function namespaceOf(element: ModelObject, property: PropertyDescriptor | undefined): string | undefined {
  const model = element.$model as Metamodel | undefined;
  const prefix = property?.xml?.serialize ? property.ns?.prefix : element.$descriptor?.ns?.prefix;
  return prefix ? model?.getPackage?.(prefix)?.uri : undefined;
}

export function declareOwnPrefixes(root: unknown): { undo(): void } {
  const declared: [Record<string, unknown>, string][] = [];
  const stack: [unknown, PropertyDescriptor | undefined, Scope][] = [
    [root, undefined, { uriOf: new Map(), prefixOf: new Map() }],
  ];
  const seen = new Set<unknown>();
  while (stack.length > 0) {
    const [element, property, outer] = stack.pop()!;
    if (!isModelObject(element) || seen.has(element)) continue;
    seen.add(element);
    let scope = within(outer, declarationsOf(element));
    const generic = element.$descriptor?.isGeneric;
    const uri = generic ? undefined : namespaceOf(element, property);
    const prefix = uri === undefined ? undefined : scope.prefixOf.get(uri);
    if (uri !== undefined && prefix !== undefined && scope.uriOf.get(prefix) !== uri && element.$attrs) {
      const attrs = element.$attrs as Record<string, unknown>;
      const name = prefix ? `xmlns:${prefix}` : 'xmlns';
      attrs[name] = uri;
      declared.push([attrs, name]);
      scope = within(scope, [[prefix, uri]]);
    }
    if (generic) {
      for (const child of element.$children ?? []) stack.push([child, undefined, scope]);
      continue;
    }
    const byName = element.$descriptor?.propertiesByName ?? {};
    for (const name of Object.getOwnPropertyNames(element)) {
      const child = byName[name] as PropertyDescriptor | undefined;
      if (!child || child.isReference || child.isAttr) continue;
      const value = element[name];
      for (const item of Array.isArray(value) ? value : [value]) stack.push([item, child, scope]);
    }
  }
  return {
    undo: () => {
      for (const [attrs, name] of declared.reverse()) delete attrs[name];
    },
  };
}
