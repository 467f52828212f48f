// The registry's views that the panels and bars draw from.
import { derived, type Readable } from 'svelte/store';
import type { TypeDefinition } from './types';
import type { RegistryState } from './registry';
import { defaultPaletteIds } from './palette-defaults';

// Locale-aware by name; Array.prototype.sort is stable, so kinds of equal
// name keep registry order. Names are signed data, not necessarily texts.
function byName(a: TypeDefinition, b: TypeDefinition): number {
  const nameOf = (definition: TypeDefinition) => (typeof definition.name === 'string' ? definition.name : '');
  return nameOf(a).localeCompare(nameOf(b));
}

export function enabledTypesOf(state: RegistryState): TypeDefinition[] {
  return [...state.types.values()].filter((definition) => !state.disabledIds.has(definition.id)).sort(byName);
}

/** All kinds, disabled ones included, by category; only categories that have kinds. */
export function typesByCategoryOf(state: RegistryState): Record<string, TypeDefinition[]> {
  const groups: Record<string, TypeDefinition[]> = {};
  for (const definition of state.types.values()) {
    const category = String(definition.category);
    (groups[category] ??= []).push(definition);
  }
  for (const list of Object.values(groups)) list.sort(byName);
  return groups;
}

export function paletteTypesOf(state: RegistryState): TypeDefinition[] {
  const ids = state.paletteIds.length > 0 ? state.paletteIds : defaultPaletteIds;
  const palette: TypeDefinition[] = [];
  for (const id of ids) {
    const definition = state.types.get(id);
    if (definition && !state.disabledIds.has(id)) palette.push(definition);
  }
  return palette;
}

export interface DerivedLists {
  enabledTypes: Readable<TypeDefinition[]>;
  typesByCategory: Readable<Record<string, TypeDefinition[]>>;
  paletteTypes: Readable<TypeDefinition[]>;
}

export function createDerivedLists(registry: Readable<RegistryState>): DerivedLists {
  return {
    enabledTypes: derived(registry, enabledTypesOf),
    typesByCategory: derived(registry, typesByCategoryOf),
    paletteTypes: derived(registry, paletteTypesOf),
  };
}
