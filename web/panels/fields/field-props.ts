// The properties the value controls share, and the typing aids every text
// input turns off.

export interface ValueFieldProps {
  label: string;
  /** Shared two-way with the owner. */
  value?: unknown;
  hint?: string;
  readonly?: boolean;
}

/** Text, text-area, number and slider controls: told of every input event. */
export interface TypedFieldProps extends ValueFieldProps {
  placeholder?: string;
  oninput?: () => void;
}

/** Select, switch and model controls: told of every change of the value. */
export interface ChosenFieldProps extends ValueFieldProps {
  onchange?: () => void;
}

export interface BoundsProps {
  min?: number;
  max?: number;
  step?: number;
}

export const QUIET_TYPING = { spellcheck: false, autocorrect: 'off', autocapitalize: 'off' } as const;
