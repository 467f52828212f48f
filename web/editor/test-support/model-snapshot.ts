// A plain, comparable picture of a model tree: every element with its type,
// the properties set on it (references by id), its plain attributes and its
// children, plus counts for reporting. A value equal to its declared default
// counts as unset.
import type { AnyModdleElement, ModdleElement } from 'moddle';

export interface ModelCounts {
  elements: number;
  attributes: number;
  diShapes: number;
}

export interface ModelSnapshot {
  tree: unknown;
  counts: ModelCounts;
}

// The metamodel types apart an element of a known type and one of an
// unknown namespace, whose descriptor is generic; the walk reads both.
export type WalkedElement = ModdleElement & { $descriptor: Partial<Pick<AnyModdleElement['$descriptor'], 'isGeneric'>> };

const isModdleElement = (value: unknown): value is WalkedElement =>
  typeof value === 'object' && value !== null && typeof (value as { $type?: unknown }).$type === 'string';

// Namespace declarations say how names are spelled, not what the model holds;
// a file that binds one namespace to several prefixes is written with one of
// them, so a type name in xsi:type is compared without its prefix. An
// xsi:type naming the element's own type is written only where it is needed.
const localName = (qualified: string) => qualified.replace(/^[^:]*:/, '');
// Schema type names carry a "t": xsi:type="tFormalExpression".
const namesOwnType = (xsiType: string, type: string) =>
  [localName(type), `t${localName(type)}`].includes(localName(xsiType));

function plainAttributes(attrs: Record<string, unknown>, type: string): Record<string, unknown> {
  const plain: Record<string, unknown> = {};
  for (const [name, value] of Object.entries(attrs)) {
    if (name === 'xmlns' || name.startsWith('xmlns:')) continue;
    if (name === 'xsi:type' && typeof value === 'string') {
      if (!namesOwnType(value, type)) plain[name] = localName(value);
      continue;
    }
    plain[name] = value;
  }
  return plain;
}

export interface SnapshotOptions {
  /** Many-valued properties whose order carries no meaning, compared by id. */
  unordered?: string[];
}

const byId = (a: { id?: unknown } | undefined, b: { id?: unknown } | undefined) => String(a?.id).localeCompare(String(b?.id));

export function snapshotModel(root: unknown, options: SnapshotOptions = {}): ModelSnapshot {
  const unordered = new Set(options.unordered ?? []);
  const counts: ModelCounts = { elements: 0, attributes: 0, diShapes: 0 };

  const visit = (element: unknown): unknown => {
    if (!isModdleElement(element)) return element;
    counts.elements++;
    if (element.$type === 'bpmndi:BPMNShape' || element.$type === 'bpmndi:BPMNEdge') counts.diShapes++;
    const picture: Record<string, unknown> = { $type: element.$type };
    const descriptor = element.$descriptor;

    if (descriptor?.isGeneric) {
      // Elements of unknown namespaces carry everything as own members.
      for (const [key, value] of Object.entries(element)) {
        if (key === '$type' || key === '$parent') continue;
        picture[key] = Array.isArray(value) ? value.map(visit) : visit(value);
        if (!key.startsWith('$')) counts.attributes++;
      }
      return picture;
    }

    for (const property of descriptor.properties) {
      if (!Object.hasOwn(element, property.name)) continue;
      const value = element[property.name];
      if (property.isMany && Array.isArray(value) && value.length === 0) continue;
      // The writer leaves out values equal to their default: the same model.
      if (property.default !== undefined && String(value) === String(property.default)) continue;
      if (property.isReference) {
        picture[property.name] = property.isMany ? value.map((ref: ModdleElement | undefined) => ref?.id) : value?.id;
      } else if (property.isMany) {
        const items = value.map(visit);
        picture[property.name] = unordered.has(property.name) ? items.sort(byId) : items;
      } else {
        picture[property.name] = visit(value);
      }
      if (property.isAttr || property.isReference) counts.attributes++;
    }
    const attrs = plainAttributes(element.$attrs ?? {}, element.$type);
    if (Object.keys(attrs).length > 0) picture.$attrs = attrs;
    counts.attributes += Object.keys(attrs).length;
    return picture;
  };

  return { tree: visit(root), counts };
}

/** Paths at which two snapshot trees differ. */
export function treeDifferences(before: unknown, after: unknown, path = ''): string[] {
  if (JSON.stringify(before) === JSON.stringify(after)) return [];
  if (typeof before !== 'object' || typeof after !== 'object' || !before || !after) return [path];
  const keys = new Set([...Object.keys(before), ...Object.keys(after)]);
  return [...keys].flatMap((key) => treeDifferences((before as Record<string, unknown>)[key], (after as Record<string, unknown>)[key], `${path}/${key}`));
}
