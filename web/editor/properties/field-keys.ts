// Which field keys may name an element property. A key becomes either a
// declared property or a plain XML attribute, so a key that is no XML name,
// that addresses BPMN structure (id, references, child lists) or that
// collides with JavaScript object internals would corrupt the saved file or
// the model. The kind editor and the property helper share this one rule.
import { BpmnModdle } from 'bpmn-moddle';
import { kivModdleDescriptor } from '../moddle';

/** A metamodel that can describe element types. */
export interface TypeDescriber {
  getType(type: string): unknown;
  getElementDescriptor(type: unknown): { propertiesByName: Record<string, PropertyDescriptor> };
}

export interface PropertyDescriptor {
  name: string;
  type: string;
  isMany?: boolean;
  isReference?: boolean;
  ns: { prefix: string; localName: string };
}

// Letters, digits, "_", "." and "-", not starting with a digit, "." or "-":
// the ASCII part of an XML name without a namespace prefix.
const XML_NAME = /^[A-Za-z_][A-Za-z0-9_.-]*$/;
const OBJECT_INTERNALS = new Set(['__proto__', 'constructor', 'prototype']);

// A form writes text. Declared text values (name, the kiv attributes, an
// annotation's text) take it; the id, references, child lists and typed
// values (numbers, truth values) would be garbled or break saving.
function holdsFormText(property: PropertyDescriptor): boolean {
  return property.type === 'String' && !property.isMany && !property.isReference && property.name !== 'id';
}

let sharedModdle: TypeDescriber | undefined;

function defaultDescriber(): TypeDescriber {
  sharedModdle ??= new BpmnModdle({ kiv: kivModdleDescriptor }) as unknown as TypeDescriber;
  return sharedModdle;
}

/** The declared property of that name on the given type, if any. */
export function declaredProperty(
  describer: TypeDescriber,
  bpmnType: string,
  key: string,
): PropertyDescriptor | undefined {
  const descriptor = describer.getElementDescriptor(describer.getType(bpmnType));
  return Object.hasOwn(descriptor.propertiesByName, key) ? descriptor.propertiesByName[key] : undefined;
}

/**
 * Why the key cannot be a form field of an element of the given BPMN type,
 * or null when it can.
 */
export function fieldKeyProblem(
  key: string,
  bpmnType: string,
  describer: TypeDescriber = defaultDescriber(),
): string | null {
  if (!XML_NAME.test(key)) {
    return `"${key}" is not a valid key: start with a letter or "_" and use only letters, digits, "_", "." or "-".`;
  }
  if (key === 'xmlns' || OBJECT_INTERNALS.has(key)) {
    return `"${key}" is a reserved name.`;
  }
  let property: PropertyDescriptor | undefined;
  try {
    property = declaredProperty(describer, bpmnType, key);
  } catch {
    return `"${bpmnType}" is not a known element type.`;
  }
  if (!property || holdsFormText(property)) return null;
  return `"${key}" is part of the diagram's structure for ${bpmnType} and cannot be a field.`;
}
