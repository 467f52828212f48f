// The library: one entry per step type that the diagram's tasks use, with
// its count and the description the diagram keeps for it.
import type ElementRegistry from 'diagram-js/lib/core/ElementRegistry';
import type { ModdleElement } from 'moddle';
import { getDiagramRoot } from '../../editor/diagram-editor/diagram-root';
import { taskKind, type KindLookup } from '../../editor/kind-lookup';
import { stepTypeOf, WORKFLOW_META_TYPE } from '../../editor/workflow-meta';
import type { PanelSource } from './panel-refresh';

export interface LibraryEntry {
  stepType: string;
  name: string;
  icon: string;
  stroke: string;
  count: number;
  description: string;
  canonicalDescription: string;
}

const PLAIN_NAME = 'Task';
const PLAIN_ICON = '□';
const PLAIN_STROKE = '#64748b';

const textOr = (value: unknown, fallback: string) => (typeof value === 'string' ? value : fallback);

/** The diagram's descriptions by step type; the first entry of a step type counts. */
function storedDescriptions(rootBo: ModdleElement | undefined): Map<string, string> {
  const values: ModdleElement[] = rootBo?.extensionElements?.values ?? [];
  const meta = values.find((value) => value?.$type === WORKFLOW_META_TYPE);
  const descriptions = new Map<string, string>();
  for (const entry of meta?.taskTypeEntries ?? []) {
    const stepType = entry.stepType || '';
    if (!descriptions.has(stepType)) descriptions.set(stepType, entry.description || '');
  }
  return descriptions;
}

/** Task counts by step type, in the order of each type's first task. */
function countStepTypes(registry: Pick<ElementRegistry, 'getAll'>): Map<string, number> {
  const counts = new Map<string, number>();
  for (const element of registry.getAll()) {
    const stepType = stepTypeOf(element);
    if (stepType !== null) counts.set(stepType, (counts.get(stepType) ?? 0) + 1);
  }
  return counts;
}

/** The entries sorted by name, or null when the editor cannot be read yet. */
export function buildLibraryEntries(source: PanelSource | null | undefined, kinds: KindLookup): LibraryEntry[] | null {
  const registry = source?.getService<ElementRegistry>('elementRegistry');
  const canvas = source?.getService<Parameters<typeof getDiagramRoot>[0]>('canvas');
  if (!registry || !canvas) return null;
  const stored = storedDescriptions(getDiagramRoot(canvas)?.businessObject);

  const entries: LibraryEntry[] = [];
  for (const [stepType, count] of countStepTypes(registry)) {
    const kind = taskKind(kinds, stepType);
    const canonicalDescription = textOr(kind?.description, '');
    entries.push({
      stepType,
      name: kind ? textOr(kind.name, '') : stepType || PLAIN_NAME,
      icon: textOr(kind?.icon, '') || PLAIN_ICON,
      stroke: textOr(kind?.colors?.stroke, PLAIN_STROKE),
      count,
      description: stored.get(stepType) ?? canonicalDescription,
      canonicalDescription,
    });
  }
  return entries.sort((a, b) => a.name.localeCompare(b.name));
}

/** "1 type in this diagram", "2 types in this diagram". */
export function typeCountLine(count: number): string {
  return `${count} type${count === 1 ? '' : 's'} in this diagram`;
}
