// Extension containers and values, created in place when missing. These
// change the model directly; callers that want an undo step record one.

export interface ModdleElement {
  $type: string;
  $parent?: ModdleElement;
  $attrs: Record<string, unknown>;
  get(name: string): any;
  set(name: string, value: unknown): void;
  [property: string]: any;
}

export interface ModdleFactory {
  create(type: string, attrs?: Record<string, unknown>): ModdleElement;
}

export function ensureExtensionElements(bo: ModdleElement, moddle: ModdleFactory): ModdleElement {
  let container: ModdleElement | undefined = bo.get('extensionElements');
  if (!container) {
    container = moddle.create('bpmn:ExtensionElements', { values: [] });
    container.$parent = bo;
    bo.set('extensionElements', container);
  }
  // `get` gives a many-valued property its empty list when it has none.
  container.get('values');
  return container;
}

export function ensureExtensionValue(
  bo: ModdleElement,
  type: string,
  moddle: ModdleFactory,
  attrs: Record<string, unknown> = {},
): ModdleElement {
  const container = ensureExtensionElements(bo, moddle);
  const values: ModdleElement[] = container.get('values');
  let value = values.find((candidate) => candidate.$type === type);
  if (!value) {
    value = moddle.create(type, attrs);
    value.$parent = container;
    values.push(value);
  }
  return value;
}
