// The palette bar's list of kind ids: what it shows, what may be added, and
// the edits, each computed on the current list and stored whole.
import { paletteTypesOf, type RegistryState, type TypeDefinition, type TypeRegistry } from '../../kinds';

/** The stored list, or the ids the default palette shows while none is stored. */
export function currentPaletteIds(state: RegistryState): string[] {
  if (state.paletteIds.length > 0) return [...state.paletteIds];
  return paletteTypesOf(state).map((kind) => kind.id);
}

/** Enabled workflow kinds (already sorted by name) not on the list yet. */
export function paletteCandidates(enabledTypes: readonly TypeDefinition[], currentIds: readonly string[]): TypeDefinition[] {
  const onPalette = new Set(currentIds);
  return enabledTypes.filter((kind) => kind.category === 'workflow' && !onPalette.has(kind.id));
}

function swapped(ids: string[], index: number, other: number): string[] {
  const next = [...ids];
  [next[index], next[other]] = [next[other], next[index]];
  return next;
}

/** The list with the id one place earlier, or null when that changes nothing. */
export function movedUp(ids: string[], id: string): string[] | null {
  const index = ids.indexOf(id);
  return index > 0 ? swapped(ids, index, index - 1) : null;
}

export function movedDown(ids: string[], id: string): string[] | null {
  const index = ids.indexOf(id);
  return index >= 0 && index < ids.length - 1 ? swapped(ids, index, index + 1) : null;
}

export interface PaletteEditing {
  add(id: string): void;
  moveUp(id: string): void;
  moveDown(id: string): void;
  remove(id: string): void;
}

export function createPaletteEditing(registry: Pick<TypeRegistry, 'current' | 'setPaletteIds'>): PaletteEditing {
  const change = (edit: (ids: string[]) => string[] | null) => {
    const next = edit(currentPaletteIds(registry.current()));
    if (next) registry.setPaletteIds(next);
  };
  return {
    add: (id) => change((ids) => [...ids, id]),
    moveUp: (id) => change((ids) => movedUp(ids, id)),
    moveDown: (id) => change((ids) => movedDown(ids, id)),
    remove: (id) => change((ids) => ids.filter((other) => other !== id)),
  };
}
