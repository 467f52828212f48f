// A switch's state from its value: values read from a file are texts, so
// "true" is on as well as true.
export function isSwitchedOn(value: unknown): boolean {
  return value === true || value === 'true';
}
