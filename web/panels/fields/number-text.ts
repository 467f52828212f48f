// The number a number input's text stands for, if any. A cleared input, a
// lone "-" or "." and other partial input stand for none.
const DECIMAL = /^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$/;

export function numberFromText(text: string): number | undefined {
  return DECIMAL.test(text) ? Number(text) : undefined;
}

/** The text a number input starts with for a value. */
export function textOfNumber(value: unknown): string {
  return value === undefined || value === null ? '' : String(value);
}

/**
 * What a number input shows once the user leaves it: the typed text while
 * it stands for the value's number, otherwise the value's own text (the
 * engine reports text that is no number, such as "9x5", as empty, with
 * `badInput` set).
 */
export function textAfterEditing(typed: string, badInput: boolean, value: unknown): string {
  return !badInput && numberFromText(typed) !== undefined ? typed : textOfNumber(value);
}
