// Which control edits a form field, with the settings taken from the field.
// Field definitions are kind data: a member of the wrong shape counts as
// absent rather than reaching an input.
import type { FieldOption, FormField } from '../../kinds/types';

interface Caption {
  label: string;
  hint: string;
}

export type ControlSpec = { key: string } & (
  | { control: 'text'; props: Caption & { placeholder: string } }
  | { control: 'textarea'; props: Caption & { placeholder: string; rows: number; monospace: boolean } }
  | { control: 'select'; props: Caption & { options: FieldOption[] } }
  | { control: 'number'; props: Caption & { placeholder: string; min?: number; max?: number; step: number } }
  | { control: 'range'; props: Caption & { min: number; max: number; step: number } }
  | { control: 'toggle'; props: Caption }
  | { control: 'model'; props: Caption }
  | { control: 'key-value'; props: { label: string } }
);

const text = (value: unknown) => (typeof value === 'string' ? value : '');
const finite = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : undefined);

function optionsOf(value: unknown): FieldOption[] {
  if (!Array.isArray(value)) return [];
  return value
    .filter((option): option is Record<string, unknown> => typeof option === 'object' && option !== null)
    .map((option) => ({ value: String(option.value ?? ''), label: String(option.label ?? '') }));
}

function numberProps(field: FormField) {
  const props: { placeholder: string; min?: number; max?: number; step: number } = {
    placeholder: text(field.placeholder),
    step: finite(field.step) ?? 1,
  };
  const min = finite(field.min);
  const max = finite(field.max);
  if (min !== undefined) props.min = min;
  if (max !== undefined) props.max = max;
  return props;
}

/** The control for the field, or null for a field no control shows ("list" and unknown types). */
export function controlFor(field: FormField): ControlSpec | null {
  const key = String(field.key);
  const caption: Caption = { label: text(field.label), hint: text(field.hint) };
  switch (field.type) {
    case 'text':
      return { key, control: 'text', props: { ...caption, placeholder: text(field.placeholder) } };
    case 'textarea':
    case 'code': {
      const monospace = field.type === 'code';
      const rows = finite(field.rows) ?? (monospace ? 6 : 4);
      return { key, control: 'textarea', props: { ...caption, placeholder: text(field.placeholder), rows, monospace } };
    }
    case 'select':
      return { key, control: 'select', props: { ...caption, options: optionsOf(field.options) } };
    case 'number':
      return { key, control: 'number', props: { ...caption, ...numberProps(field) } };
    case 'range': {
      const props = { ...caption, min: finite(field.min) ?? 0, max: finite(field.max) ?? 100, step: finite(field.step) ?? 1 };
      return { key, control: 'range', props };
    }
    case 'boolean':
      return { key, control: 'toggle', props: caption };
    case 'model-selector':
      return { key, control: 'model', props: caption };
    case 'key-value':
      return { key, control: 'key-value', props: { label: caption.label } };
    case 'list':
    default:
      return null;
  }
}
