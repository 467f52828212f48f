// The outline: the diagram's elements as a tree with sub-processes as
// folders, rebuilt whole from the element registry.
import { getDiagramRoot } from '../../editor/diagram-editor/diagram-root';
import type { KindLookup } from '../../editor/kind-lookup';
import type { PanelSource } from '../library-panel';

export interface OutlineElement {
  id: string;
  type: string;
  parent?: { id: string } | null;
  businessObject?: any;
}

export interface OutlineNode {
  id: string;
  element: OutlineElement;
  name: string;
  icon: string;
  isFolder: boolean;
  children?: OutlineNode[];
}

export interface OutlineRow {
  node: OutlineNode;
  depth: number;
}

const UNLISTED_TYPES = new Set([
  'bpmn:SequenceFlow',
  'bpmn:MessageFlow',
  'bpmn:DataInputAssociation',
  'bpmn:DataOutputAssociation',
  'label',
]);

const FOLDER_TYPE = 'bpmn:SubProcess';

const TYPE_ICONS: Record<string, string> = {
  'bpmn:StartEvent': '○',
  'bpmn:EndEvent': '●',
  'bpmn:IntermediateThrowEvent': '◎',
  'bpmn:IntermediateCatchEvent': '◎',
  'bpmn:ExclusiveGateway': '◇',
  'bpmn:ParallelGateway': '◇',
  'bpmn:InclusiveGateway': '◇',
  'bpmn:EventBasedGateway': '◇',
  'bpmn:Task': '□',
  'bpmn:SubProcess': '⬡',
  'bpmn:TextAnnotation': '✎',
  'bpmn:DataStoreReference': '⊟',
  'bpmn:Group': '▭',
};
const OTHER_ICON = '□';

const nonEmptyText = (value: unknown): string | undefined =>
  typeof value === 'string' && value !== '' ? value : undefined;

export function outlineName(element: OutlineElement): string {
  const bo = element.businessObject;
  const name = typeof bo?.name === 'string' ? bo.name.trim() : '';
  return name || nonEmptyText(bo?.stepType) || element.type.replace(/^bpmn:/, '');
}

export function outlineIcon(element: OutlineElement, kinds: KindLookup): string {
  const bo = element.businessObject;
  const stepType = nonEmptyText(bo?.stepType);
  if (element.type === 'bpmn:Task' && stepType) {
    const icon = nonEmptyText(kinds.getByStepType(stepType)?.icon);
    if (icon) return icon;
  }
  const firstDefinition: string | undefined = bo?.eventDefinitions?.[0]?.$type;
  const icon = nonEmptyText(kinds.getByBpmnTypeAndEvent(element.type, firstDefinition)?.icon);
  if (icon) return icon;
  return Object.hasOwn(TYPE_ICONS, element.type) ? TYPE_ICONS[element.type] : OTHER_ICON;
}

// Folders first, then by name.
function byOutlineOrder(a: OutlineNode, b: OutlineNode): number {
  if (a.isFolder !== b.isFolder) return a.isFolder ? -1 : 1;
  return a.name.localeCompare(b.name);
}

interface RegistryLike {
  getAll(): OutlineElement[];
}

/** The top-level nodes, or null when the editor cannot be read yet. */
export function buildOutline(source: PanelSource | null | undefined, kinds: KindLookup): OutlineNode[] | null {
  const registry = source?.getService<RegistryLike>('elementRegistry');
  const canvas = source?.getService<Parameters<typeof getDiagramRoot>[0]>('canvas');
  const root = canvas ? (getDiagramRoot(canvas) as OutlineElement | undefined) : undefined;
  if (!registry || !root) return null;

  const byParent = new Map<string, OutlineElement[]>();
  for (const element of registry.getAll()) {
    if (element === root || !element.businessObject || UNLISTED_TYPES.has(element.type)) continue;
    const parentId = element.parent?.id ?? root.id;
    const siblings = byParent.get(parentId);
    if (siblings) siblings.push(element);
    else byParent.set(parentId, [element]);
  }

  const nodesUnder = (parentId: string): OutlineNode[] =>
    (byParent.get(parentId) ?? [])
      .map((element) => {
        const isFolder = element.type === FOLDER_TYPE;
        const node: OutlineNode = { id: element.id, element, name: outlineName(element), icon: outlineIcon(element, kinds), isFolder };
        if (isFolder) node.children = nodesUnder(element.id);
        return node;
      })
      .sort(byOutlineOrder);
  return nodesUnder(root.id);
}

/** The rows shown: each expanded folder followed by its children, one level deeper. */
export function visibleRows(nodes: readonly OutlineNode[], expanded: ReadonlySet<string>, depth = 0): OutlineRow[] {
  const rows: OutlineRow[] = [];
  for (const node of nodes) {
    rows.push({ node, depth });
    if (node.isFolder && expanded.has(node.id)) rows.push(...visibleRows(node.children ?? [], expanded, depth + 1));
  }
  return rows;
}

/** The expanded set after activating the node: a folder toggles. */
export function toggledFolders(expanded: ReadonlySet<string>, node: OutlineNode): Set<string> {
  const next = new Set(expanded);
  if (!node.isFolder) return next;
  if (next.has(node.id)) next.delete(node.id);
  else next.add(node.id);
  return next;
}

interface SelectionLike {
  select(element: unknown): void;
}

interface ScrollingCanvas {
  scrollToElement(element: unknown): void;
}

/** Selects the element on the canvas and scrolls it into view, switching to its plane. */
export function revealElement(source: PanelSource | null | undefined, element: OutlineElement): void {
  source?.getService<SelectionLike>('selection')?.select(element);
  source?.getService<ScrollingCanvas>('canvas')?.scrollToElement(element);
}
