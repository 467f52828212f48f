// The kinds a page knows and the user's choices over them. Only definitions
// whose signature verifies are entered; every change builds a new state so
// that a state read earlier stays as it was.
import { writable, get, type Readable } from 'svelte/store';
import type { TypeDefinition } from './types';
import { loadPreferences, savePreferences } from './preferences';
import type { StorageSource } from './storage';

export interface RegistryState {
  /** Registered kinds by id, in registration order. */
  readonly types: ReadonlyMap<string, TypeDefinition>;
  readonly disabledIds: ReadonlySet<string>;
  readonly quickBarIds: readonly string[];
  /** The palette bar's kinds; empty means the default palette. */
  readonly paletteIds: readonly string[];
}

export interface TypeRegistry extends Readable<RegistryState> {
  /** The current state. */
  current(): RegistryState;
  /** Verifies and enters the definition; rejects with the signature message. */
  register(definition: TypeDefinition): Promise<void>;
  /** Verifies all at once, enters the accepted ones in list order, logs rejections. */
  registerAll(definitions: readonly TypeDefinition[]): Promise<void>;
  registerUserType(definition: TypeDefinition): Promise<void>;
  /**
   * Verifies all at once and enters the accepted ones in list order, in one
   * change; answers each definition's outcome, in list order.
   */
  registerUserTypes(definitions: readonly TypeDefinition[]): Promise<PromiseSettledResult<TypeDefinition>[]>;
  unregisterUserType(id: string): void;
  enable(id: string): void;
  disable(id: string): void;
  isEnabled(id: string): boolean;
  setQuickBarIds(ids: readonly string[]): void;
  setPaletteIds(ids: readonly string[]): void;
  getByStepType(stepType: string): TypeDefinition | undefined;
  getByBpmnTypeAndEvent(bpmnType: string, eventDefinitionType?: string): TypeDefinition | undefined;
  getById(id: string): TypeDefinition | undefined;
}

export interface RegistryOptions {
  verify: (definition: TypeDefinition) => Promise<boolean>;
  storage: StorageSource;
  logError?: (line: string) => void;
}

/** The refusal text of a definition whose signature does not verify. */
export function rejectionMessage(definition: unknown): string {
  const record = (typeof definition === 'object' && definition !== null ? definition : {}) as Record<string, unknown>;
  return `TypeDefinition "${String(record.name)}" (${String(record.id)}) has an invalid or missing signature. Type rejected.`;
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** First kind in registry order that the predicate accepts. */
function findFirst(
  types: ReadonlyMap<string, TypeDefinition>,
  accept: (definition: TypeDefinition) => boolean,
): TypeDefinition | undefined {
  for (const definition of types.values()) if (accept(definition)) return definition;
  return undefined;
}

export function createTypeRegistry(options: RegistryOptions): TypeRegistry {
  const logError = options.logError ?? ((line: string) => console.error(line));
  // Read once, before any kind is registered.
  const prefs = loadPreferences(options.storage);
  const store = writable<RegistryState>({
    types: new Map(),
    disabledIds: new Set(prefs.disabledIds),
    quickBarIds: prefs.quickBarIds,
    paletteIds: prefs.paletteIds,
  });
  const current = () => get(store);

  const persist = (state: RegistryState) =>
    savePreferences(options.storage, {
      disabledIds: [...state.disabledIds],
      quickBarIds: [...state.quickBarIds],
      paletteIds: [...state.paletteIds],
    });

  /** Applies a change of the preferences and writes them. */
  const changePreferences = (change: (state: RegistryState) => RegistryState) => {
    store.update(change);
    persist(current());
  };

  const enter = (definitions: readonly TypeDefinition[]) => {
    if (definitions.length === 0) return;
    store.update((state) => {
      const types = new Map(state.types);
      for (const definition of definitions) types.set(definition.id, definition);
      return { ...state, types };
    });
  };

  const verified = async (definition: TypeDefinition): Promise<TypeDefinition> => {
    if (!(await options.verify(definition))) throw new Error(rejectionMessage(definition));
    return definition;
  };

  const register = async (definition: TypeDefinition) => {
    enter([await verified(definition)]);
  };

  // Checks run side by side; the accepted kinds enter in list order, in one
  // change, so that subscribers rebuild once however many there are.
  const registerMany = async (definitions: readonly TypeDefinition[]) => {
    const outcomes = await Promise.allSettled(definitions.map((definition) => verified(definition)));
    enter(outcomes.flatMap((outcome) => (outcome.status === 'fulfilled' ? [outcome.value] : [])));
    return outcomes;
  };

  return {
    subscribe: store.subscribe,
    current,
    register,
    registerUserType: register,

    registerUserTypes: registerMany,

    async registerAll(definitions) {
      for (const outcome of await registerMany(definitions)) {
        if (outcome.status === 'rejected') logError(`[TypeRegistry] ${messageOf(outcome.reason)}`);
      }
    },

    unregisterUserType(id) {
      changePreferences((state) => {
        const types = new Map(state.types);
        types.delete(id);
        const disabledIds = new Set(state.disabledIds);
        disabledIds.delete(id);
        return {
          types,
          disabledIds,
          quickBarIds: state.quickBarIds.filter((other) => other !== id),
          paletteIds: state.paletteIds.filter((other) => other !== id),
        };
      });
    },

    enable(id) {
      changePreferences((state) => {
        const disabledIds = new Set(state.disabledIds);
        disabledIds.delete(id);
        return { ...state, disabledIds };
      });
    },

    disable(id) {
      changePreferences((state) => ({ ...state, disabledIds: new Set(state.disabledIds).add(id) }));
    },

    isEnabled: (id) => !current().disabledIds.has(id),

    setQuickBarIds(ids) {
      changePreferences((state) => ({ ...state, quickBarIds: [...ids] }));
    },

    setPaletteIds(ids) {
      changePreferences((state) => ({ ...state, paletteIds: [...ids] }));
    },

    getByStepType(stepType) {
      // Kinds without a step type must not match an element that has none.
      if (typeof stepType !== 'string') return undefined;
      return findFirst(current().types, (definition) => definition.stepType === stepType);
    },

    getByBpmnTypeAndEvent(bpmnType, eventDefinitionType) {
      return findFirst(
        current().types,
        (definition) =>
          definition.bpmnType === bpmnType && (definition.eventDefinitionType ?? undefined) === eventDefinitionType,
      );
    },

    getById: (id) => current().types.get(id),
  };
}
