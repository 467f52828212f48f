// One element kind: what a diagram element is in the product's terms. Plain
// data that travels as JSON; the signature covers every other member.

export type KindCategory = 'my' | 'ai' | 'workflow' | 'business' | 'software' | 'product';

/** Category values with the labels the panels show, in display order. */
export const kindCategoryLabels: Readonly<Record<KindCategory, string>> = {
  my: 'My Types',
  ai: 'AI',
  workflow: 'Workflow',
  business: 'Business',
  software: 'Software',
  product: 'Product',
};

export type FieldType =
  | 'text'
  | 'textarea'
  | 'code'
  | 'select'
  | 'number'
  | 'range'
  | 'boolean'
  | 'model-selector'
  | 'key-value'
  | 'list';

export interface FieldOption {
  value: string;
  label: string;
}

export interface FormField {
  /** Element property the field edits; the same key on two kinds is the same property. */
  key: string;
  label: string;
  type: FieldType;
  /** Visible rows of textarea and code fields. */
  rows?: number;
  /** Grey example text of text, textarea, code and number fields. */
  placeholder?: string;
  /** Choices of a select field, in display order. */
  options?: FieldOption[];
  min?: number;
  max?: number;
  step?: number;
  hint?: string;
}

export interface KindColors {
  /** "#" and six hex digits (case as entered) or "transparent". */
  fill: string;
  stroke: string;
}

/**
 * A kind definition. Member order carries no meaning: the signed text sorts
 * the members. Kind texts are untrusted and are rendered as text only.
 */
export interface TypeDefinition {
  /** Built-ins: fixed "a1b2c3d4-…" texts; user kinds: lower-case v4 UUIDs. */
  id: string;
  /** major.minor.patch */
  version: string;
  name: string;
  description: string;
  category: KindCategory | string;
  /** One or two UTF-16 code units. */
  icon: string;
  colors: KindColors;
  /** The BPMN element type created for the kind, e.g. "bpmn:Task". */
  bpmnType: string;
  eventDefinitionType?: string;
  /** Lower-case letters, digits and "-"; finds a bpmn:Task's kind again. */
  stepType?: string;
  /** Only the built-in "Group" kind: created sub-processes are expanded. */
  isExpanded?: boolean;
  license: 'free' | 'paid' | string;
  form: FormField[];
  /** base64url ECDSA P-256 signature (86 characters) over the other members. */
  signature?: string;
}

/** A definition as it goes to the signing service. */
export type UnsignedTypeDefinition = Omit<TypeDefinition, 'signature'>;
