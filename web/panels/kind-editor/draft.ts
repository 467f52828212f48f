// The kind editor's working copy of a definition: filled once when the
// dialog opens, checked, and turned into the definition to be signed.
import { fieldKeyProblem } from '../../editor/properties';
import { bumpPatchVersion } from '../../kinds/version';
import type { FieldType, FormField, TypeDefinition, UnsignedTypeDefinition } from '../../kinds/types';

export const MAX_FIELDS = 20;
export const MAX_NAME_LENGTH = 80;
export const MAX_STEP_TYPE_LENGTH = 50;
export const DEFAULT_ICON = '?';
export const DEFAULT_FILL = '#F3F4F6';
export const DEFAULT_STROKE = '#6B7280';
export const STEP_TYPE_PLACEHOLDER = 'my-custom-type';

export const BPMN_TYPE_OPTIONS: readonly { value: string; label: string }[] = [
  { value: 'bpmn:Task', label: 'Task' },
  { value: 'bpmn:SubProcess', label: 'Sub-Process' },
  { value: 'bpmn:StartEvent', label: 'Start Event' },
  { value: 'bpmn:EndEvent', label: 'End Event' },
  { value: 'bpmn:IntermediateCatchEvent', label: 'Intermediate Catch Event' },
  { value: 'bpmn:IntermediateThrowEvent', label: 'Intermediate Throw Event' },
  { value: 'bpmn:ExclusiveGateway', label: 'Exclusive Gateway' },
  { value: 'bpmn:ParallelGateway', label: 'Parallel Gateway' },
];

export const FIELD_TYPE_OPTIONS: readonly { value: FieldType; label: string }[] = [
  { value: 'text', label: 'Text' },
  { value: 'textarea', label: 'Textarea' },
  { value: 'code', label: 'Code' },
  { value: 'select', label: 'Select' },
  { value: 'number', label: 'Number' },
  { value: 'range', label: 'Range' },
  { value: 'boolean', label: 'Boolean' },
  { value: 'list', label: 'List' },
];

export interface KindDraft {
  name: string;
  description: string;
  icon: string;
  fill: string;
  stroke: string;
  bpmnType: string;
  stepTypeInput: string;
  fields: FormField[];
}

const textOr = (value: unknown, fallback: string) => (typeof value === 'string' ? value : fallback);

/** A copy of the kind's form that edits cannot reach back through. */
function copyOfForm(form: unknown): FormField[] {
  return Array.isArray(form) ? JSON.parse(JSON.stringify(form)) : [];
}

export function initialDraft(existing: TypeDefinition | null | undefined): KindDraft {
  if (!existing) {
    return {
      name: '',
      description: '',
      icon: DEFAULT_ICON,
      fill: DEFAULT_FILL,
      stroke: DEFAULT_STROKE,
      bpmnType: 'bpmn:Task',
      stepTypeInput: '',
      fields: [],
    };
  }
  return {
    name: textOr(existing.name, ''),
    description: textOr(existing.description, ''),
    icon: textOr(existing.icon, DEFAULT_ICON),
    fill: textOr(existing.colors?.fill, DEFAULT_FILL),
    stroke: textOr(existing.colors?.stroke, DEFAULT_STROKE),
    bpmnType: textOr(existing.bpmnType, 'bpmn:Task'),
    stepTypeInput: textOr(existing.stepType, ''),
    fields: copyOfForm(existing.form),
  };
}

/** The step type the kind gets: the input when it is not blank, else derived from the name. */
export function derivedStepType(stepTypeInput: string, name: string): string {
  const typed = stepTypeInput.trim();
  if (typed !== '') return typed;
  return name
    .trim()
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-/, '')
    .replace(/-$/, '');
}

export function newField(): FormField {
  return { key: '', label: '', type: 'text' };
}

/** The list with the field at `index` swapped with its neighbour; unchanged past either end. */
export function movedField(fields: readonly FormField[], index: number, by: -1 | 1): FormField[] {
  const other = index + by;
  const moved = [...fields];
  if (index < 0 || index >= fields.length || other < 0 || other >= fields.length) return moved;
  [moved[index], moved[other]] = [moved[other], moved[index]];
  return moved;
}

const STEP_TYPE = /^[a-z0-9-]+$/;
const FIELD_KEY = /^[A-Za-z0-9_]+$/;

/** The first problem of the draft, or null when it can be saved. */
export function draftProblem(draft: KindDraft): string | null {
  const name = draft.name.trim();
  if (name === '') return 'Name is required.';
  if (name.length > MAX_NAME_LENGTH) return `Name must be ${MAX_NAME_LENGTH} characters or fewer.`;
  const step = draft.stepTypeInput;
  if (step !== '' && !STEP_TYPE.test(step)) return 'Step type must be lowercase letters, numbers, and hyphens only.';
  if (step !== '' && step.length > MAX_STEP_TYPE_LENGTH) return `Step type must be ${MAX_STEP_TYPE_LENGTH} characters or fewer.`;
  if (draft.fields.length > MAX_FIELDS) return `A type can have at most ${MAX_FIELDS} form fields.`;
  for (const [index, field] of draft.fields.entries()) {
    const position = index + 1;
    const key = textOr(field.key, '');
    if (key.trim() === '') return `Field ${position} key is required.`;
    if (!FIELD_KEY.test(key)) return `Field ${position} key must be alphanumeric/underscore.`;
    if (textOr(field.label, '').trim() === '') return `Field ${position} label is required.`;
    // A key becomes an XML attribute or a declared property of the element:
    // one that is no XML name or names the element's structure would break the file.
    const reserved = fieldKeyProblem(key, draft.bpmnType);
    if (reserved) return `Field ${position} key cannot be used: ${reserved}`;
  }
  return null;
}

/** The definition to sign, members in the order the page builds them. */
export function definitionOf(
  draft: KindDraft,
  existing: TypeDefinition | null | undefined,
  newId: () => string,
): UnsignedTypeDefinition {
  const stepType = derivedStepType(draft.stepTypeInput, draft.name);
  return {
    id: existing ? existing.id : newId(),
    version: existing ? bumpPatchVersion(existing.version) : '1.0.0',
    name: draft.name.trim(),
    description: draft.description.trim(),
    category: 'my',
    icon: draft.icon.trim() || DEFAULT_ICON,
    colors: { fill: draft.fill, stroke: draft.stroke },
    bpmnType: draft.bpmnType,
    ...(stepType !== '' ? { stepType } : {}),
    form: copyOfForm(draft.fields),
    license: 'free',
  };
}
