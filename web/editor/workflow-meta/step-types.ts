// The per-diagram step-type entries: one `kiv:taskTypeEntry` for each step
// type that the diagram's tasks use, kept in the first `kiv:workflowMeta` of
// the diagram root. Only entries added or removed count as a change; each
// change is recorded as one property update over the same container, so
// undoing it marks the document dirty but brings back no entries.
import { PLAIN_TASK_TYPE, taskKind, type KindLookup } from '../kind-lookup';
import { WORKFLOW_META_DEFAULTS } from '../template';
import { ensureExtensionElements, type ModdleElement, type ModdleFactory } from './extension-elements';

export const WORKFLOW_META_TYPE = 'kiv:WorkflowMeta';
export const TASK_TYPE_ENTRY_TYPE = 'kiv:TaskTypeEntry';

export interface DiagramElement {
  type: string;
  businessObject?: ModdleElement;
}

export interface ElementRegistryLike {
  getAll(): DiagramElement[];
}

export interface ModelingLike {
  updateProperties(element: DiagramElement, properties: Record<string, unknown>): void;
}

/** The step type of a diagram element, or null when it is not a step. */
export function stepTypeOf(element: DiagramElement): string | null {
  if (element.type !== PLAIN_TASK_TYPE) return null;
  return element.businessObject?.stepType || '';
}

export function entryStepType(entry: ModdleElement): string {
  return entry.stepType || '';
}

export function stepTypesInUse(registry: ElementRegistryLike): string[] {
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

// Steps shared by the full run and the single-entry variant: what they
// create stays in the model whatever the answer.
/** The meta object of the diagram root, if it has one; creates nothing. */
export function existingMeta(rootBo: ModdleElement): ModdleElement | undefined {
  const values: ModdleElement[] | undefined = rootBo.get('extensionElements')?.values;
  return values?.find((value) => value.$type === WORKFLOW_META_TYPE);
}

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

function recordChange(modeling: ModelingLike, rootElement: DiagramElement, container: ModdleElement): void {
  modeling.updateProperties(rootElement, { extensionElements: container });
}

// Keeps, in place and in order, the entries whose step type passes `keep`;
// answers whether any was removed.
function filterEntries(entries: ModdleElement[], keep: (stepType: string) => boolean): boolean {
  const kept = entries.filter((entry) => keep(entryStepType(entry)));
  if (kept.length === entries.length) return false;
  entries.splice(0, entries.length, ...kept);
  return true;
}

export function normalizeWorkflowMeta(
  rootBo: ModdleElement,
  moddle: ModdleFactory,
  modeling: ModelingLike,
  elementRegistry: ElementRegistryLike,
  kinds: KindLookup,
  rootElement: DiagramElement,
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

  if (changed) recordChange(modeling, rootElement, parts.container);
  return changed;
}

export function ensureTaskTypeEntry(
  rootBo: ModdleElement,
  moddle: ModdleFactory,
  modeling: ModelingLike,
  stepType: string,
  kinds: KindLookup,
  rootElement: DiagramElement,
): boolean {
  const parts = ensureMeta(rootBo, moddle);
  if (parts.entries.some((entry) => entryStepType(entry) === stepType)) return false;
  appendEntry(parts, moddle, stepType, kinds);
  recordChange(modeling, rootElement, parts.container);
  return true;
}

export function pruneTaskTypeEntry(
  rootBo: ModdleElement,
  modeling: ModelingLike,
  elementRegistry: ElementRegistryLike,
  stepType: string,
  rootElement: DiagramElement,
): boolean {
  if (elementRegistry.getAll().some((element) => stepTypeOf(element) === stepType)) return false;

  const container: ModdleElement | undefined = rootBo.get('extensionElements');
  const entries = existingMeta(rootBo)?.taskTypeEntries as ModdleElement[] | undefined;
  if (!container || !entries) return false;

  if (!filterEntries(entries, (entryType) => entryType !== stepType)) return false;
  recordChange(modeling, rootElement, container);
  return true;
}
