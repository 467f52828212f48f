// The text values the writer itself writes (declared attributes and element
// text) are handed to it in the form markedForWriter gives them, and given
// back after it has run.
import { markedForWriter } from './xml-characters';
import type { ModelObject } from './written-model';

export function markValuesForWriter(elements: ModelObject[]): { undo(): void } {
  const changed: [ModelObject, string, unknown][] = [];
  const mark = (element: ModelObject, name: string, attribute: boolean) => {
    const value = element[name];
    if (typeof value !== 'string') return;
    const marked = markedForWriter(value, attribute);
    if (marked === value) return;
    changed.push([element, name, value]);
    element[name] = marked;
  };
  for (const element of elements) {
    const descriptor = element.$descriptor;
    if (!descriptor || descriptor.isGeneric) {
      mark(element, '$body', false);
      continue;
    }
    for (const name of Object.getOwnPropertyNames(element)) {
      const property = descriptor.propertiesByName?.[name];
      if (property && !property.isReference) mark(element, name, Boolean(property.isAttr));
    }
  }
  return {
    undo: () => {
      for (const [element, name, value] of changed.reverse()) element[name] = value;
    },
  };
}
