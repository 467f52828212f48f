// What the reader leaves in the model that the editor cannot use or the
// writer cannot write, mended once the whole text is read:
// - characters XML cannot carry (a character reference such as "&#1;"
//   reads as one) are dropped from every text;
// - a number that is not finite ("NaN", "Infinity", a word, an empty text) is
//   absent, as if the attribute was not there: drawing a shape of width NaN
//   never ends. The next save writes the element without it, so each one
//   is reported as left out;
// - an element that declares `xmlns=""` is in no namespace, which the
//   reader gives a made-up prefix bound to the empty URI that the writer
//   cannot declare; it is named without a prefix instead;
// - a declaration that binds a prefix of the metamodel to another namespace
//   (`xmlns:di="urn:x"` on an edge) keeps its prefix, while the reader
//   names what is in that namespace with a made-up one ("ns0") that nothing
//   declares: the writer drops such attributes and cannot write such
//   elements at all. The declaration and those names get a prefix of their
//   own ("di_1"), as the writer would write it.
import { lostWarning, type LostWarning } from './dropped-content';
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

function repairTyped(element: ModelObject, lost: LostWarning[]): void {
  const byName = element.$descriptor.propertiesByName ?? {};
  for (const name of Object.getOwnPropertyNames(element)) {
    if (!byName[name] || byName[name]!.isReference) continue;
    const value = element[name];
    if (typeof value === 'number' && !Number.isFinite(value)) {
      delete element[name];
      const id = typeof element.id === 'string' ? element.id : undefined;
      const item = { kind: `attribute ${name}`, ...(id === undefined ? {} : { id }) };
      lost.push(lostWarning(`the number <${name}> is not one and is left out`, item, 1));
    } else cleanText(element, name);
  }
  const attrs = element.$attrs as Record<string, unknown> | undefined;
  if (attrs) for (const name of Object.keys(attrs)) cleanText(attrs, name);
}

type Names = Record<string, unknown>;

const namesOf = (element: ModelObject): Names | undefined =>
  element.$descriptor?.isGeneric ? element : (element.$attrs as Names | undefined);

const MADE_UP = /^ns\d+$/;
const prefixOf = (name: string) => (name.includes(':') ? name.slice(0, name.indexOf(':')) : undefined);

function renameKeys(target: Names, rename: (name: string) => string): void {
  const entries = Object.entries(target).filter(([name]) => !name.startsWith('$'));
  if (entries.every(([name]) => rename(name) === name)) return;
  for (const [name] of entries) delete target[name];
  for (const [name, value] of entries) target[rename(name)] = value;
}

interface Metamodel {
  getPackage?(prefix: string): { uri?: string } | undefined;
}

function rebindClashingPrefixes(element: ModelObject, model: Metamodel): void {
  const names = namesOf(element);
  if (!names) return;
  for (const [name, uri] of Object.entries(names)) {
    const prefix = name.startsWith('xmlns:') ? name.slice(6) : undefined;
    const known = prefix ? model.getPackage?.(prefix)?.uri : undefined;
    if (!prefix || !known || known === uri || typeof uri !== 'string') continue;
    const scope = writtenModel(element).elements;
    // The reader's name for the namespace: the declared prefix where it
    // could keep it, else that of an element in it or the only made-up
    // prefix that attributes in the scope use.
    const madeUp = new Set<string>();
    for (const inner of scope) {
      const ns = inner.$descriptor?.ns as { prefix?: string; uri?: string } | undefined;
      if (inner.$descriptor?.isGeneric && ns?.prefix === prefix && ns.uri === uri) {
        madeUp.clear();
        madeUp.add(prefix);
        break;
      }
      // The reader gives an element under a made-up prefix no namespace at all.
      if (inner.$descriptor?.isGeneric && ns?.prefix && MADE_UP.test(ns.prefix) && (ns.uri ?? uri) === uri) {
        madeUp.add(ns.prefix);
      }
      for (const key of Object.keys(namesOf(inner) ?? {})) {
        const used = prefixOf(key);
        if (used && MADE_UP.test(used) && !names[`xmlns:${used}`]) madeUp.add(used);
      }
    }
    if (madeUp.size !== 1) continue;
    const [alias] = madeUp;
    let own = `${prefix}_1`;
    for (let n = 2; names[`xmlns:${own}`] !== undefined || model.getPackage?.(own); n++) own = `${prefix}_${n}`;
    renameKeys(names, (key) => (key === name ? `xmlns:${own}` : key));
    for (const inner of scope) {
      const innerNames = namesOf(inner);
      const rename = (key: string) => (prefixOf(key) === alias && !key.startsWith('xmlns') ? `${own}${key.slice(alias.length)}` : key);
      if (innerNames) renameKeys(innerNames, rename);
      const ns = inner.$descriptor?.ns as { prefix?: string; localName?: string; uri?: string } | undefined;
      if (inner.$descriptor?.isGeneric && ns?.prefix === alias && (ns.uri ?? uri) === uri) {
        inner.$type = `${own}:${ns.localName}`;
        (inner.$descriptor as { name?: string }).name = inner.$type;
        ns.prefix = own;
        ns.uri = uri;
      }
    }
  }
}

/** Mends what was read from `root`; answers what it left out. */
export function repairReadModel(root: unknown): LostWarning[] {
  const lost: LostWarning[] = [];
  const elements = writtenModel(root).elements;
  for (const element of elements) {
    if (element.$descriptor?.isGeneric) repairGeneric(element);
    else if (element.$descriptor) repairTyped(element, lost);
  }
  const model = (root as { $model?: Metamodel } | undefined)?.$model;
  if (model) for (const element of elements) rebindClashingPrefixes(element, model);
  return lost;
}

/** A value with the characters XML cannot carry dropped, model objects included. */
export function dropForbiddenText<T>(value: T): T {
  if (typeof value === 'string') return dropForbiddenCharacters(value) as T;
  if (typeof value === 'object' && value !== null && typeof (value as { $type?: unknown }).$type === 'string') {
    repairReadModel(value);
  }
  return value;
}
