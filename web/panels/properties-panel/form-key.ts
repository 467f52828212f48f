// When the panel builds its form anew. A form reads its element's values
// once and commits to that element, so it must not outlive the element:
// a diagram opened in the window has elements of its own under the ids of
// the one shown before (every new diagram's process is "Process_1"), and
// an edited kind is a new definition, perhaps with other fields.
const serials = new WeakMap<object, number>();
let lastSerial = 0;

function serialOf(value: object): number {
  let serial = serials.get(value);
  if (serial === undefined) serials.set(value, (serial = ++lastSerial));
  return serial;
}

const part = (value: { id?: unknown } | null | undefined) => (value ? `${serialOf(value)}:${String(value.id)}` : '');

/** Equal for as long as the form built for the element (and its kind, read-only or not) stays right. */
export function formKey(element: { id?: unknown } | null, kind?: { id?: unknown } | null, readonly = false): string {
  return `${part(element)}\u0000${part(kind)}\u0000${readonly ? 'read-only' : ''}`;
}
