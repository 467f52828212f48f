// What an open and save changed in a document, compared at model level:
// each element's type and id, every attribute (declared and plain), body
// texts, references by id, and the diagram data of every shape and edge,
// matched by the element it shows rather than by position.
//
// Not counted: the product's own additions (the workflow meta with its
// entries and an extension container that holds nothing else), values equal
// to their declared default, namespace declarations, prefixes and order.
import type { ModdleElement } from 'moddle';
import { createModdle, readXml, type Moddle } from './moddle';
import type { WalkedElement } from './model-snapshot';

export type ChangeKind = 'element' | 'attribute' | 'text' | 'reference' | 'diagram';

export interface ModelChange {
  kind: ChangeKind;
  /** Where: the element's id or its diagram entry, then the attribute. */
  at: string;
  before?: string;
  after?: string;
}

export interface DocumentComparison {
  changes: ModelChange[];
  warningsBefore: number;
  warningsAfter: number;
}

const DI_ENTRIES = new Set(['bpmndi:BPMNShape', 'bpmndi:BPMNEdge']);
const OWN_ADDITIONS = new Set(['kiv:WorkflowMeta']);

const isElement = (value: unknown): value is WalkedElement =>
  typeof value === 'object' && value !== null && typeof (value as { $type?: unknown }).$type === 'string';
const isNamespaceDeclaration = (name: string) => name === 'xmlns' || name.startsWith('xmlns:');
// A type name in xsi:type is compared without its prefix; one naming the
// element's own type says nothing the element name does not.
const localName = (qualified: string) => qualified.replace(/^[^:]*:/, '');
const namesOwnType = (xsiType: string, type: string) =>
  [localName(type), `t${localName(type)}`].includes(localName(xsiType));

interface Fact {
  kind: ChangeKind;
  value: string;
}

const holdsOnlyOwnAdditions = (element: WalkedElement) =>
  element.$type === 'bpmn:ExtensionElements' &&
  (element.values ?? []).length > 0 &&
  element.values.every((value: ModdleElement) => OWN_ADDITIONS.has(value.$type));

const planeKey = (plane: ModdleElement | undefined) => (plane?.bpmnElement?.id ? `plane ${plane.bpmnElement.id}` : `plane #${plane?.id}`);

function entryKey(element: WalkedElement, parentKey: string, property: string, index: number, plane: ModdleElement | undefined): string {
  if (DI_ENTRIES.has(element.$type) && element.bpmnElement?.id) return `${planeKey(plane)} > ${element.bpmnElement.id}`;
  if (element.$type === 'bpmndi:BPMNPlane') return planeKey(element);
  // A diagram the editor made for a collapsed sub-process has no id: it is
  // known by what its plane shows, wherever it stands in the list.
  if (element.$type === 'bpmndi:BPMNDiagram' && !element.id && element.plane) return `diagram of ${planeKey(element.plane)}`;
  if (typeof element.id === 'string' && element.id) return `#${element.id}`;
  return `${parentKey}/${property}[${index}]`;
}

const DI_KINDS = (key: string) => key.startsWith('plane ');

/** Every fact the document states, by a key that does not depend on order. */
export function modelFacts(definitions: ModdleElement): Map<string, Fact> {
  const facts = new Map<string, Fact>();
  const add = (key: string, kind: ChangeKind, value: unknown) => {
    facts.set(key, { kind: DI_KINDS(key) ? 'diagram' : kind, value: String(value) });
  };
  const stack: [WalkedElement, string, string, number, ModdleElement | undefined][] = [[definitions, '', 'definitions', 0, undefined]];
  while (stack.length > 0) {
    const [element, parentKey, property, index, plane] = stack.pop()!;
    if (OWN_ADDITIONS.has(element.$type) || holdsOnlyOwnAdditions(element)) continue;
    const key = entryKey(element, parentKey, property, index, plane);
    const ownPlane = element.$type === 'bpmndi:BPMNPlane' ? element : plane;
    add(key, 'element', element.$type);
    const children: [WalkedElement, string, number][] = [];
    const descriptor = element.$descriptor;
    if (descriptor?.isGeneric) {
      for (const [name, value] of Object.entries(element)) {
        if (name === '$type' || name === '$parent' || name === '$children') continue;
        if (name === '$body') add(`${key} text`, 'text', value);
        else if (!name.startsWith('$') && !isNamespaceDeclaration(name)) add(`${key} @${name}`, 'attribute', value);
      }
      (element.$children ?? []).forEach((child: WalkedElement, at: number) => children.push([child, '$children', at]));
    } else {
      for (const property of descriptor.properties) {
        if (!Object.hasOwn(element, property.name)) continue;
        const value = element[property.name];
        if (value === undefined || value === null) continue;
        if (property.isMany && Array.isArray(value) && value.length === 0) continue;
        if (property.default !== undefined && String(value) === String(property.default)) continue;
        if (property.isReference) {
          const ids = property.isMany ? value.map((ref: ModdleElement | undefined) => ref?.id).join(' ') : value?.id;
          add(`${key} @${property.name}`, 'reference', ids);
        } else if (property.isBody) {
          add(`${key} text`, 'text', value);
        } else if (property.isMany) {
          value.forEach((item: unknown, at: number) => {
            if (isElement(item)) children.push([item, property.name, at]);
            else add(`${key} @${property.name}[${at}]`, 'attribute', item);
          });
        } else if (isElement(value)) {
          children.push([value, property.name, 0]);
        } else {
          add(`${key} @${property.name}`, 'attribute', value);
        }
      }
      for (const [name, value] of Object.entries(element.$attrs ?? {})) {
        if (isNamespaceDeclaration(name)) continue;
        if (name === 'xsi:type') {
          if (!namesOwnType(String(value), element.$type)) add(`${key} @${name}`, 'attribute', localName(String(value)));
        } else {
          add(`${key} @${name}`, 'attribute', value);
        }
      }
    }
    for (const [child, childProperty, at] of children.reverse()) stack.push([child, key, childProperty, at, ownPlane]);
  }
  return facts;
}

export function factChanges(before: Map<string, Fact>, after: Map<string, Fact>): ModelChange[] {
  const changes: ModelChange[] = [];
  for (const [at, fact] of before) {
    const now = after.get(at);
    if (!now) changes.push({ kind: fact.kind, at, before: fact.value });
    else if (now.value !== fact.value) changes.push({ kind: fact.kind, at, before: fact.value, after: now.value });
  }
  for (const [at, fact] of after) if (!before.has(at)) changes.push({ kind: fact.kind, at, after: fact.value });
  return changes;
}

/** Reads both texts with the file reader alone and lists what differs. */
export async function compareDocuments(input: string, output: string, moddle: Moddle = createModdle()): Promise<DocumentComparison> {
  const before = await readXml(input, moddle);
  const after = await readXml(output, moddle);
  return {
    changes: factChanges(modelFacts(before.definitions), modelFacts(after.definitions)),
    warningsBefore: before.warnings.length,
    warningsAfter: after.warnings.length,
  };
}

const KINDS: ChangeKind[] = ['element', 'attribute', 'text', 'reference', 'diagram'];

// "plane P > Shape/bounds[0] @x" becomes "bounds @x changed".
function changeShape(change: ModelChange): string {
  const parts = change.at.split(' ');
  const attribute = parts[parts.length - 1].startsWith('@') ? parts.pop()! : '';
  const path = (parts[parts.length - 1] ?? '').split('/').slice(1).map((step) => step.replace(/\[\d+\]$/, ''));
  const how = change.before === undefined ? 'added' : change.after === undefined ? 'removed' : 'changed';
  return [path.join('/') || (attribute ? '' : change.kind), attribute, how].filter(Boolean).join(' ');
}

/** One line per file: the count of changes of each kind and what they are. */
export function changeTable(rows: [string, ModelChange[]][]): string[] {
  const lines = [`file | ${KINDS.join(' | ')} | what`];
  for (const [name, changes] of rows) {
    const counts = KINDS.map((kind) => changes.filter((change) => change.kind === kind).length);
    const shapes = new Map<string, number>();
    for (const change of changes) shapes.set(changeShape(change), (shapes.get(changeShape(change)) ?? 0) + 1);
    const what = [...shapes].map(([shape, count]) => `${shape} x${count}`).join(', ');
    lines.push(`${name} | ${counts.join(' | ')} | ${changes.length === 0 ? 'unchanged' : what}`);
  }
  return lines;
}
