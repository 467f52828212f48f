// What the local signing service signs: only definitions that the kind
// editor can produce. A signature admits a kind into every page, so a
// crafted request must not get a built-in's id, another category, structural
// field keys or colours that are not colours signed.

const MEMBERS = ['id', 'version', 'name', 'description', 'category', 'icon', 'colors', 'bpmnType', 'stepType', 'form', 'license'];
const OPTIONAL_MEMBERS = new Set(['stepType']);
const FIELD_MEMBERS = ['key', 'label', 'type'];

export const EDITOR_BPMN_TYPES = [
  'bpmn:Task',
  'bpmn:SubProcess',
  'bpmn:StartEvent',
  'bpmn:EndEvent',
  'bpmn:IntermediateCatchEvent',
  'bpmn:IntermediateThrowEvent',
  'bpmn:ExclusiveGateway',
  'bpmn:ParallelGateway',
];
export const EDITOR_FIELD_TYPES = ['text', 'textarea', 'code', 'select', 'number', 'range', 'boolean', 'list'];
export const MAX_FIELDS = 20;

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
const VERSION = /^\d{1,9}\.\d{1,9}\.\d{1,9}$/;
const COLOR = /^#[0-9a-fA-F]{6}$|^transparent$/;
const STEP_TYPE = /^[a-z0-9-]+$/;
const FIELD_KEY = /^[A-Za-z0-9_]+$/;

/** @param {unknown} value @returns {value is Record<string, unknown>} */
function isRecord(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** @param {unknown} value */
const isTrimmedText = (value) => typeof value === 'string' && value === value.trim();

/**
 * The members of the record that are not in the allowed list.
 * @param {Record<string, unknown>} record
 * @param {readonly string[]} allowed
 */
const unexpectedMembers = (record, allowed) => Object.keys(record).filter((name) => !allowed.includes(name));

/**
 * @param {unknown} field
 * @param {number} position counting from 1
 * @param {unknown} bpmnType
 * @param {(key: string, bpmnType: string) => string | null} fieldKeyProblem
 * @returns {string[]}
 */
function fieldProblems(field, position, bpmnType, fieldKeyProblem) {
  const where = `Field ${position}`;
  if (!isRecord(field)) return [`${where} must be an object with key, label and type.`];
  const problems = unexpectedMembers(field, FIELD_MEMBERS).map((name) => `${where} has an unexpected member "${name}".`);
  const { key, label, type } = field;
  if (typeof key !== 'string' || !FIELD_KEY.test(key)) {
    problems.push(`${where} key must be letters, digits and "_" only.`);
  } else if (typeof bpmnType === 'string' && EDITOR_BPMN_TYPES.includes(bpmnType)) {
    const problem = fieldKeyProblem(key, bpmnType);
    if (problem) problems.push(`${where}: ${problem}`);
  }
  if (typeof label !== 'string' || label.trim() === '') problems.push(`${where} label must be a non-empty text.`);
  if (typeof type !== 'string' || !EDITOR_FIELD_TYPES.includes(type)) {
    problems.push(`${where} type must be one of ${EDITOR_FIELD_TYPES.join(', ')}.`);
  }
  return problems;
}

/**
 * Every reason to refuse the definition; empty when it may be signed.
 * @param {unknown} definition
 * @param {{ builtInIds: ReadonlySet<string>, fieldKeyProblem: (key: string, bpmnType: string) => string | null }} rules
 * @returns {string[]}
 */
export function definitionProblems(definition, { builtInIds, fieldKeyProblem }) {
  if (!isRecord(definition)) return ['The type definition must be a JSON object.'];
  const problems = unexpectedMembers(definition, MEMBERS).map((name) => `Unexpected member "${name}".`);
  for (const name of MEMBERS) {
    if (!OPTIONAL_MEMBERS.has(name) && !(name in definition)) problems.push(`Missing member "${name}".`);
  }
  const { id, version, name, description, category, icon, colors, bpmnType, stepType, form, license } = definition;

  if (typeof id === 'string' && builtInIds.has(id)) problems.push('id belongs to a built-in type.');
  else if ('id' in definition && (typeof id !== 'string' || !UUID_V4.test(id))) {
    problems.push('id must be a random (version 4) UUID in lower case.');
  }
  if ('version' in definition && (typeof version !== 'string' || !VERSION.test(version))) {
    problems.push('version must be three numbers: major.minor.patch.');
  }
  if ('name' in definition && (!isTrimmedText(name) || name === '' || name.length > 80)) {
    problems.push('name must be 1 to 80 characters without leading or trailing blanks.');
  }
  if ('description' in definition && !isTrimmedText(description)) {
    problems.push('description must be a text without leading or trailing blanks.');
  }
  if ('category' in definition && category !== 'my') problems.push('category must be "my".');
  if ('icon' in definition && (!isTrimmedText(icon) || icon.length < 1 || icon.length > 2)) {
    problems.push('icon must be one or two characters.');
  }
  if ('colors' in definition) {
    if (!isRecord(colors)) problems.push('colors must be an object with fill and stroke.');
    else {
      problems.push(...unexpectedMembers(colors, ['fill', 'stroke']).map((member) => `colors has an unexpected member "${member}".`));
      for (const part of ['fill', 'stroke']) {
        if (typeof colors[part] !== 'string' || !COLOR.test(colors[part])) {
          problems.push(`colors.${part} must be "#" and six hexadecimal digits, or "transparent".`);
        }
      }
    }
  }
  if ('bpmnType' in definition && (typeof bpmnType !== 'string' || !EDITOR_BPMN_TYPES.includes(bpmnType))) {
    problems.push(`bpmnType must be one of ${EDITOR_BPMN_TYPES.join(', ')}.`);
  }
  if ('stepType' in definition && (typeof stepType !== 'string' || !STEP_TYPE.test(stepType))) {
    problems.push('stepType must be lowercase letters, numbers, and hyphens only.');
  }
  if ('license' in definition && license !== 'free') problems.push('license must be "free".');
  if ('form' in definition) {
    if (!Array.isArray(form)) problems.push('form must be a list of fields.');
    else {
      if (form.length > MAX_FIELDS) problems.push(`A type can have at most ${MAX_FIELDS} form fields.`);
      form.forEach((field, index) => problems.push(...fieldProblems(field, index + 1, bpmnType, fieldKeyProblem)));
    }
  }
  return problems;
}
