// What the reader leaves in the model that the editor cannot use or the
// writer cannot write, mended once the whole text is read:
// - characters XML cannot carry (a character reference such as "&#1;"
//   reads as one) are dropped from every text;
// - a number that is not finite ("NaN", "Infinity", a word) is absent, as if
//   the attribute was not there: drawing a shape of width NaN never ends;
// - an element that declares `xmlns=""` is in no namespace, which the
//   reader gives a made-up prefix bound to the empty URI that the writer
//   cannot declare; it is named without a prefix instead.
import { writtenModel, type ModelObject } from './written-model';
import { dropForbiddenCharacters } from './xml-characters';

function cleanText(target: Record<string, unknown>, name: string): void {
  const value = target[name];
  if (typeof value === 'string') {
    const clean = dropForbiddenCharacters(value);
    if (clean !== value) target[name] = clean;
  }
}

function repairGeneric(element: ModelObject): void {
  for (const name of Object.keys(element)) if (!name.startsWith('$')) cleanText(element, name);
  cleanText(element, '$body');
  const ns = element.$descriptor.ns as { prefix?: string; localName?: string; uri?: string } | undefined;
  if (ns?.uri === '' && ns.localName) {
    element.$type = ns.localName;
    (element.$descriptor as { name?: string }).name = ns.localName;
    element.$descriptor.ns = { localName: ns.localName } as typeof ns;
  }
}

function repairTyped(element: ModelObject): void {
  const byName = element.$descriptor.propertiesByName ?? {};
  for (const name of Object.getOwnPropertyNames(element)) {
    if (!byName[name] || byName[name]!.isReference) continue;
    const value = element[name];
    if (typeof value === 'number' && !Number.isFinite(value)) delete element[name];
    else cleanText(element, name);
  }
  const attrs = element.$attrs as Record<string, unknown> | undefined;
  if (attrs) for (const name of Object.keys(attrs)) cleanText(attrs, name);
}

export function repairReadModel(root: unknown): void {
  for (const element of writtenModel(root).elements) {
    if (element.$descriptor?.isGeneric) repairGeneric(element);
    else if (element.$descriptor) repairTyped(element);
  }
}
