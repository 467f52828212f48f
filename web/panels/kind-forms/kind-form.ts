// The values of one element's kind form and their debounced commit. The
// form reads every value once, when it is built; a commit writes every key
// of the form as one command. Keys typed in this form since its last commit
// carry the typed value; every other key carries the element's value at
// commit time, so a change made meanwhile by another command (an undo, a
// rename on the canvas) is never written back over.
import { fieldKeyProblem, readElementProperty, writeElementProperties, type PropertyOwner } from '../../editor/properties';
import type { FormField, TypeDefinition } from '../../kinds/types';
import { createPendingCommit, onCommandStackChanged, type PendingCommit, type PendingCommitOptions } from '../fields';
import { controlFor, type ControlSpec } from './control-spec';

export interface FormModeler {
  get(name: string): any;
}

export interface FormElement {
  id: string;
  businessObject: PropertyOwner;
}

export type FormValues = Record<string, unknown>;

const KEY_VALUE = 'key-value';

// The same "no value" rule as the property writer: absent, null and empty.
function storedText(value: unknown): string | undefined {
  return value === undefined || value === null || value === '' ? undefined : String(value);
}

// The user's own kinds carry only the fields the user gave them; their
// elements have a name all the same, as every built-in kind's form shows.
const USER_CATEGORY = 'my';
export const NAME_FIELD: Readonly<FormField> = Object.freeze({ key: 'name', label: 'Name', type: 'text' });

function formFields(typeDef: TypeDefinition): FormField[] {
  const fields = Array.isArray(typeDef.form) ? typeDef.form.filter((field) => typeof field === 'object' && field !== null) : [];
  const named = fields.some((field) => field.key === NAME_FIELD.key);
  return typeDef.category === USER_CATEGORY && !named ? [{ ...NAME_FIELD }, ...fields] : fields;
}

/** Why a field's key can name no property of the element, or null. */
function keyProblem(field: FormField, bo: PropertyOwner | undefined): string | null {
  if (field.type === KEY_VALUE || !bo) return null;
  return typeof field.key === 'string' ? fieldKeyProblem(field.key, bo.$type, bo.$model) : 'the key is not a text';
}

/** A key without a value reads as the empty text. */
export function readFormValue(bo: PropertyOwner, key: string): unknown {
  return readElementProperty(bo, key) ?? '';
}

export interface KindFormLayout {
  /** The keys of the form values, in form order. */
  keys: string[];
  /** The controls in form order; fields without a control show nothing. */
  controls: ControlSpec[];
}

/**
 * The form's keys and controls. A field whose key can name no property of
 * the element (the id, a child list, an object internal) is left out.
 */
export function kindFormLayout(
  typeDef: TypeDefinition,
  bo: PropertyOwner | undefined,
  logWarning: (line: string) => void = (line) => console.warn(line),
): KindFormLayout {
  const usable = formFields(typeDef).filter((field) => {
    const problem = keyProblem(field, bo);
    if (problem) logWarning(`Form field "${String(field.key)}" of kind "${String(typeDef.name)}" is left out: ${problem}`);
    return !problem;
  });
  return {
    keys: [...new Set(usable.filter((field) => field.type !== KEY_VALUE).map((field) => field.key))],
    controls: usable.map(controlFor).filter((spec): spec is ControlSpec => spec !== null),
  };
}

/** The element's current values for the keys. */
export function readFormValues(bo: PropertyOwner | undefined, keys: readonly string[]): FormValues {
  const values: FormValues = {};
  for (const key of keys) values[key] = bo ? readFormValue(bo, key) : '';
  return values;
}

export interface KindFormOptions extends PendingCommitOptions {
  element: FormElement | null;
  modeler: FormModeler | null;
  keys: readonly string[];
  /** The record the controls edit, read from the element when the form was built. */
  values: FormValues;
  readonly?: boolean;
}

export class KindForm {
  private readonly edited = new Set<string>();
  private readonly commitLater: PendingCommit;

  constructor(private readonly options: KindFormOptions) {
    this.commitLater = createPendingCommit(() => this.commit(), options);
  }

  get values(): FormValues {
    return this.options.values;
  }

  /** A control changed the value under the key: commit after the pause. */
  changed(key: string): void {
    if (this.options.readonly) return;
    this.edited.add(key);
    this.commitLater.schedule();
  }

  commit(): void {
    const { element, modeler, keys, values } = this.options;
    if (!element || !modeler) return;
    const bo = element.businessObject;
    const set: FormValues = {};
    for (const key of keys) set[key] = this.edited.has(key) ? values[key] : readElementProperty(bo, key);
    writeElementProperties(modeler.get('modeling'), element, set);
    this.edited.clear();
  }

  /** Takes over values that other commands changed, except keys typed and not yet committed. */
  refresh(): void {
    const { element, keys, values } = this.options;
    const bo = element?.businessObject;
    if (!bo) return;
    for (const key of keys) {
      if (this.edited.has(key)) continue;
      const current = readFormValue(bo, key);
      if (storedText(current) !== storedText(values[key])) values[key] = current;
    }
  }

  /** Follows the command stack while the form is shown; answers the remover. */
  watch(): () => void {
    return onCommandStackChanged(this.options.modeler, () => this.refresh());
  }
}
