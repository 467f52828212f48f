// Which field keys a kind may carry, by the rule the page's property helper
// applies: a key is a declared property of the element or a plain XML
// attribute, so keys that are no XML name, that collide with JavaScript
// object internals, or that address BPMN structure (id, references, child
// lists) are refused. Declared names allowed as values: the kiv attributes
// and the single texts "name" and "text". The declarations are read from the
// same metamodel files the page uses.
import { readFileSync } from 'node:fs';

const METAMODEL_FILES = [
  new URL('../../web/node_modules/bpmn-moddle/resources/bpmn/json/bpmn.json', import.meta.url),
  new URL('../../web/editor/moddle/kiv-moddle.json', import.meta.url),
];

const XML_NAME = /^[A-Za-z_][A-Za-z0-9_.-]*$/;
const OBJECT_INTERNALS = new Set(['__proto__', 'constructor', 'prototype']);
const DECLARED_FORM_TEXTS = new Set(['name', 'text']);

/**
 * @typedef {{ name: string, type?: string, isMany?: boolean }} PropertyDeclaration
 * @typedef {{ name: string, superClass?: string[], extends?: string[], properties?: PropertyDeclaration[] }} TypeDeclaration
 * @typedef {{ prefix: string, types: TypeDeclaration[] }} MetamodelPackage
 * @typedef {{ prefix: string, type?: string, isMany?: boolean }} DeclaredProperty
 */

/** @returns {MetamodelPackage[]} */
function readMetamodel() {
  return METAMODEL_FILES.map((file) => {
    try {
      return JSON.parse(readFileSync(file, 'utf8'));
    } catch (error) {
      throw new Error(`cannot read the metamodel ${file.pathname} (are the page's packages installed?): ${error.message}`);
    }
  });
}

/** @param {MetamodelPackage[]} packages */
export function createFieldKeyRule(packages = readMetamodel()) {
  /** @type {Map<string, { pkg: MetamodelPackage, type: TypeDeclaration }>} */
  const types = new Map();
  for (const pkg of packages) for (const type of pkg.types) types.set(`${pkg.prefix}:${type.name}`, { pkg, type });
  const qualified = (/** @type {string} */ name, /** @type {string} */ prefix) => (name.includes(':') ? name : `${prefix}:${name}`);

  /** @type {Map<string, Map<string, DeclaredProperty>>} */
  const cache = new Map();

  /** Every property an element of the type has: its own, inherited and added by extensions. */
  const declaredProperties = (/** @type {string} */ typeName) => {
    const known = cache.get(typeName);
    if (known) return known;
    const entry = types.get(typeName);
    if (!entry) return undefined;
    /** @type {Map<string, DeclaredProperty>} */
    const properties = new Map();
    for (const parent of entry.type.superClass ?? []) {
      for (const [name, property] of declaredProperties(qualified(parent, entry.pkg.prefix)) ?? []) properties.set(name, property);
    }
    const addOwn = (/** @type {MetamodelPackage} */ pkg, /** @type {TypeDeclaration} */ type) => {
      for (const property of type.properties ?? []) {
        properties.set(property.name, { prefix: pkg.prefix, type: property.type, isMany: property.isMany });
      }
    };
    addOwn(entry.pkg, entry.type);
    for (const { pkg, type } of types.values()) if (type.extends?.includes(typeName)) addOwn(pkg, type);
    cache.set(typeName, properties);
    return properties;
  };

  /**
   * Why the key cannot be a field of an element of the BPMN type, or null.
   * @param {string} key
   * @param {string} bpmnType
   * @returns {string | null}
   */
  return function fieldKeyProblem(key, bpmnType) {
    if (!XML_NAME.test(key)) return `"${key}" is not a valid key: use letters, digits and "_", starting with a letter or "_".`;
    if (key === 'xmlns' || OBJECT_INTERNALS.has(key)) return `"${key}" is a reserved name.`;
    const properties = declaredProperties(bpmnType);
    if (!properties) return `"${bpmnType}" is not a known element type.`;
    const property = properties.get(key);
    if (!property) return null;
    const isKindAttribute = property.prefix === 'kiv';
    const isFormText = DECLARED_FORM_TEXTS.has(key) && property.type === 'String' && !property.isMany;
    if (isKindAttribute || isFormText) return null;
    return `"${key}" is part of the diagram's structure for ${bpmnType} and cannot be a field.`;
  };
}
