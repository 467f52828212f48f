// The small diagrams that each made the editor hang, throw, lose content or
// write a broken file, by file name.
const texts: Record<string, string> = import.meta.glob('../test-fixtures/odd-files/*', {
  query: '?raw',
  import: 'default',
  eager: true,
});

export function oddFile(name: string): string {
  const text = texts[`../test-fixtures/odd-files/${name}`];
  if (text === undefined) throw new Error(`no odd file ${name}`);
  return text;
}
