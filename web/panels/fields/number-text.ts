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
