// Reading and writing element properties by field key: a declared name is
// that property (on tasks the kiv attributes), any other name is a plain
// attribute of that name. An emptied value removes the property.
import { fieldKeyProblem, type TypeDescriber } from './field-keys';

export interface PropertyOwner {
  $type: string;
  $attrs: Record<string, unknown>;
  $model?: TypeDescriber;
  $descriptor: { propertiesByName: Record<string, unknown> };
  get(name: string): unknown;
}

export interface PropertyElement {
  businessObject: PropertyOwner;
}

export interface PropertyModeling {
  updateProperties(element: PropertyElement, properties: Record<string, unknown>): void;
}

export interface RejectedKey {
  key: string;
  reason: string;
}

export interface PropertyUpdate {
  /** What to hand to the property-update command; undefined removes. */
  properties: Record<string, string | undefined>;
  rejected: RejectedKey[];
}

function problemFor(bo: PropertyOwner, key: string): string | null {
  return fieldKeyProblem(key, bo.$type, bo.$model);
}

function isDeclared(bo: PropertyOwner, key: string): boolean {
  return Object.hasOwn(bo.$descriptor.propertiesByName, key);
}

/** The element's value for a field key; undefined when absent or reserved. */
export function readElementProperty(bo: PropertyOwner, key: string): unknown {
  if (problemFor(bo, key)) return undefined;
  if (isDeclared(bo, key)) return bo.get(key);
  // Only the element's own attributes: inherited object members are no values.
  return Object.hasOwn(bo.$attrs, key) ? bo.$attrs[key] : undefined;
}

// Absent, null and empty all mean "no value". The toolkit would write a
// plain attribute set to null as the text "null", so removal is undefined.
function storedValue(value: unknown): string | undefined {
  if (value === undefined || value === null || value === '') return undefined;
  return typeof value === 'string' ? value : String(value);
}

/** Splits field values into the update to apply and the keys refused. */
export function elementPropertyUpdate(bo: PropertyOwner, values: Record<string, unknown>): PropertyUpdate {
  const update: PropertyUpdate = { properties: {}, rejected: [] };
  for (const [key, value] of Object.entries(values)) {
    const reason = problemFor(bo, key);
    if (reason) update.rejected.push({ key, reason });
    else update.properties[key] = storedValue(value);
  }
  return update;
}

/**
 * Writes the values as one undoable command. Refused keys are left out and
 * answered, so the caller can report them.
 */
export function writeElementProperties(
  modeling: PropertyModeling,
  element: PropertyElement,
  values: Record<string, unknown>,
): RejectedKey[] {
  const { properties, rejected } = elementPropertyUpdate(element.businessObject, values);
  if (Object.keys(properties).length > 0) modeling.updateProperties(element, properties);
  return rejected;
}
