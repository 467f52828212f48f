// Extension containers and values, created in place when missing. These
// change the model directly; callers that want an undo step record one.
import type { BpmnModdle } from 'bpmn-moddle';
import type { ModdleElement } from 'moddle';

export type { ModdleElement };

/** What these helpers use of the metamodel: its element factory. */
export type ModdleFactory = Pick<BpmnModdle, 'create'>;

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
