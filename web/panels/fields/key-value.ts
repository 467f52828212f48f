// The key-value rows of a task: one kiv:properties in its extension elements
// with one kiv:property (name, type) per row. The rows are rewritten whole
// on every change, in place, and recorded as one property-update command.
import { ensureExtensionElements, type ModdleElement, type ModdleFactory } from '../../editor/workflow-meta';

export const KEY_VALUE_ROW_TYPES = ['str', 'int', 'float', 'bool', 'date', 'datetime', 'list', 'dict'] as const;
export const NEW_ROW_TYPE = 'str';
export const PROPERTIES_TYPE = 'kiv:Properties';
export const PROPERTY_TYPE = 'kiv:Property';

export interface KeyValueRow {
  name: string;
  type: string;
}

export interface KeyValueElement {
  businessObject: ModdleElement;
}

export interface KeyValueModeler {
  get(name: 'moddle'): ModdleFactory;
  get(name: 'modeling'): { updateProperties(element: unknown, properties: Record<string, unknown>): void };
  get(name: string): any;
}

const textOr = (value: unknown, fallback: string) => (typeof value === 'string' ? value : fallback);

/** The rows stored on the element; empty when it has none. */
export function readKeyValueRows(bo: ModdleElement | null | undefined): KeyValueRow[] {
  const values: ModdleElement[] = bo?.get?.('extensionElements')?.get('values') ?? [];
  const holder = values.find((value) => value.$type === PROPERTIES_TYPE);
  const entries: ModdleElement[] = holder?.get('values') ?? [];
  return entries.map((entry) => ({ name: textOr(entry.name, ''), type: textOr(entry.type, NEW_ROW_TYPE) }));
}

/** Rewrites the element's rows; without an element or a modeler nothing is written. */
export function writeKeyValueRows(
  element: KeyValueElement | null | undefined,
  modeler: KeyValueModeler | null | undefined,
  rows: readonly KeyValueRow[],
): void {
  if (!element || !modeler) return;
  const moddle = modeler.get('moddle');
  const container = ensureExtensionElements(element.businessObject, moddle);
  const values: ModdleElement[] = container.get('values');
  for (let index = values.length - 1; index >= 0; index--) {
    if (values[index].$type === PROPERTIES_TYPE) values.splice(index, 1);
  }
  if (rows.length > 0) {
    const entries = rows.map((row) => moddle.create(PROPERTY_TYPE, { name: row.name, type: row.type }));
    const holder = moddle.create(PROPERTIES_TYPE, { values: entries });
    for (const entry of entries) entry.$parent = holder;
    holder.$parent = container;
    values.push(holder);
  }
  modeler.get('modeling').updateProperties(element, { extensionElements: container });
}
