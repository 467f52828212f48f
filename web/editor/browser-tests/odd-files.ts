// The odd files of the test fixtures and their step lists, by file name.
import type { EditStep } from './edit-steps';

const texts: Record<string, string> = import.meta.glob('../test-fixtures/odd-files/*', {
  query: '?raw',
  import: 'default',
  eager: true,
});

export function oddFile(name: string): string {
  const found = Object.entries(texts).find(([path]) => path.endsWith(`/${name}`));
  if (!found) throw new Error(`no odd file ${name}`);
  return found[1];
}

export const oddSteps = (name: string): EditStep[] => JSON.parse(oddFile(name));

export const oddDiagrams: [string, string][] = Object.entries(texts)
  .filter(([path]) => path.endsWith('.bpmn'))
  .map(([path, text]): [string, string] => [path.split('/').pop()!, text]);
