// The type switcher: the enabled task kinds by category, and the change of
// a task's kind as one command.
import { elementPropertyUpdate, type PropertyOwner } from '../../editor/properties';
import type { RegistryState } from '../../kinds/registry';
import { kindCategoryLabels, type TypeDefinition } from '../../kinds/types';
import { PLAIN_TASK } from './kind-of-element';

export interface SwitcherGroup {
  category: string;
  label: string;
  kinds: TypeDefinition[];
}

const nameOf = (kind: TypeDefinition) => (typeof kind.name === 'string' ? kind.name : '');

export function categoryLabel(category: string): string {
  return Object.hasOwn(kindCategoryLabels, category) ? kindCategoryLabels[category as keyof typeof kindCategoryLabels] : category;
}

/** Every enabled kind of type bpmn:Task, grouped by category value, each group by name. */
export function switcherGroups(state: RegistryState): SwitcherGroup[] {
  const groups = new Map<string, TypeDefinition[]>();
  for (const kind of state.types.values()) {
    if (kind.bpmnType !== PLAIN_TASK || state.disabledIds.has(kind.id)) continue;
    const category = String(kind.category);
    if (!groups.has(category)) groups.set(category, []);
    groups.get(category)!.push(kind);
  }
  return [...groups.keys()]
    .sort((a, b) => (a < b ? -1 : a > b ? 1 : 0))
    .map((category) => ({
      category,
      label: categoryLabel(category),
      kinds: groups.get(category)!.sort((a, b) => nameOf(a).localeCompare(nameOf(b))),
    }));
}

export interface SwitchTarget {
  element: { businessObject: PropertyOwner } | null;
  modeler: { get(name: string): any } | null;
  setStepType(stepType: string): void;
}

// The name is the element's label, which every kind shows; a key-value
// field's key names the rows, not a property of the element.
function keysOf(kind: TypeDefinition | undefined): string[] {
  const form = Array.isArray(kind?.form) ? kind.form : [];
  return form.filter((field) => field?.type !== 'key-value').map((field) => field.key);
}

/**
 * Gives the task the chosen kind: its step type, and the old kind's values
 * that the new form lacks removed, as one command. Answers whether it ran.
 */
export function switchType(target: SwitchTarget, chosen: TypeDefinition, current: TypeDefinition | undefined): boolean {
  const { element, modeler } = target;
  if (!element || !modeler) return false;
  const kept = new Set(keysOf(chosen));
  const values: Record<string, unknown> = {};
  for (const key of keysOf(current)) if (!kept.has(key) && key !== 'name') values[key] = undefined;
  values.stepType = chosen.stepType || undefined;
  const { properties } = elementPropertyUpdate(element.businessObject, values);
  modeler.get('modeling').updateProperties(element, properties);
  target.setStepType(chosen.stepType || '');
  return true;
}
