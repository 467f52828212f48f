// The reference diagrams of the interchange test suite, by file name.
const texts: Record<string, string> = import.meta.glob('../test-fixtures/bpmn/*.bpmn', {
  query: '?raw',
  import: 'default',
  eager: true,
});

export const referenceDiagrams: [string, string][] = Object.entries(texts)
  .map(([path, text]): [string, string] => [path.split('/').pop()!, text])
  .sort(([a], [b]) => a.localeCompare(b));
