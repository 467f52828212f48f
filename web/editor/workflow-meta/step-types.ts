// The per-diagram step-type entries: one `kiv:taskTypeEntry` for each step
// type that the diagram's tasks use, kept in the first `kiv:workflowMeta` of
// the diagram root. Only entries added or removed count as a change. The
// full run brings a diagram in step as it is opened or written, outside the
// command stack: edits keep the entries in step inside their own command
// (`StepTypeEntryBehavior`), so that undo and redo take them along.
import type ElementRegistry from 'diagram-js/lib/core/ElementRegistry';
import type { ElementLike } from 'diagram-js/lib/core/Types';
import { PLAIN_TASK_TYPE, taskKind, type KindLookup } from '../kind-lookup';
import { WORKFLOW_META_DEFAULTS } from '../template';
import { ensureExtensionElements, type ModdleElement, type ModdleFactory } from './extension-elements';

export const WORKFLOW_META_TYPE = 'kiv:WorkflowMeta';
export const TASK_TYPE_ENTRY_TYPE = 'kiv:TaskTypeEntry';

/** The step type of a diagram element, or null when it is not a step. */
export function stepTypeOf(element: ElementLike): string | null {
  if (element.type !== PLAIN_TASK_TYPE) return null;
  return element.businessObject?.stepType || '';
}

export function entryStepType(entry: ModdleElement): string {
  return entry.stepType || '';
}

export function stepTypesInUse(registry: Pick<ElementRegistry, 'getAll'>): string[] {
  const seen = new Set<string>();
  for (const element of registry.getAll()) {
    const stepType = stepTypeOf(element);
    if (stepType !== null) seen.add(stepType);
  }
  return [...seen];
}

export interface MetaParts {
  container: ModdleElement;
  entries: ModdleElement[];
  meta: ModdleElement;
}

/** The meta object of the diagram root, if it has one; creates nothing. */
export function existingMeta(rootBo: ModdleElement): ModdleElement | undefined {
  const values: ModdleElement[] | undefined = rootBo.get('extensionElements')?.values;
  return values?.find((value) => value.$type === WORKFLOW_META_TYPE);
}

// What it creates stays in the model whatever the caller does next.
export function ensureMeta(rootBo: ModdleElement, moddle: ModdleFactory): MetaParts {
  const container = ensureExtensionElements(rootBo, moddle);
  const values: ModdleElement[] = container.get('values');
  let meta = values.find((value) => value.$type === WORKFLOW_META_TYPE);
  if (!meta) {
    meta = moddle.create(WORKFLOW_META_TYPE, { ...WORKFLOW_META_DEFAULTS });
    meta.$parent = container;
    values.push(meta);
  }
  return { container, meta, entries: meta.get('taskTypeEntries') };
}

/** A new entry for the step type, described by its kind. */
export function newEntry(meta: ModdleElement, moddle: ModdleFactory, stepType: string, kinds: KindLookup): ModdleElement {
  const description = taskKind(kinds, stepType)?.description ?? '';
  const entry = moddle.create(TASK_TYPE_ENTRY_TYPE, { stepType, description });
  entry.$parent = meta;
  return entry;
}

function appendEntry(parts: MetaParts, moddle: ModdleFactory, stepType: string, kinds: KindLookup): void {
  parts.entries.push(newEntry(parts.meta, moddle, stepType, kinds));
}

// Keeps, in place and in order, the entries whose step type passes `keep`;
// answers whether any was removed.
function filterEntries(entries: ModdleElement[], keep: (stepType: string) => boolean): boolean {
  const kept = entries.filter((entry) => keep(entryStepType(entry)));
  if (kept.length === entries.length) return false;
  entries.splice(0, entries.length, ...kept);
  return true;
}

/** Brings the entries in step with the tasks, in place; true when entries were added or removed. */
export function normalizeWorkflowMeta(
  rootBo: ModdleElement,
  moddle: ModdleFactory,
  elementRegistry: Pick<ElementRegistry, 'getAll'>,
  kinds: KindLookup,
): boolean {
  const inUse = stepTypesInUse(elementRegistry);
  const parts = ensureMeta(rootBo, moddle);
  const present = new Set(parts.entries.map(entryStepType));

  let changed = false;
  for (const stepType of inUse) {
    if (present.has(stepType)) continue;
    appendEntry(parts, moddle, stepType, kinds);
    changed = true;
  }
  const used = new Set(inUse);
  if (filterEntries(parts.entries, (stepType) => used.has(stepType))) changed = true;
  return changed;
}
