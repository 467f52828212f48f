// How the editor finds an element's kind: over the registered kinds as they
// are at the moment of use, first match in registration order.
import type { TypeDefinition } from '../../kinds/types';

export interface KindLookup {
  getByStepType(stepType: string): TypeDefinition | undefined;
  getByBpmnTypeAndEvent(bpmnType: string, eventDefinitionType?: string): TypeDefinition | undefined;
}

/** Answers a lookup over the kinds registered when it is called, so registry changes show. */
export interface KindSource {
  (): KindLookup;
  /**
   * Calls the listener after kinds were entered or removed (an edit is
   * both); answers the remover. A source whose kinds never change has none.
   */
  watch?: (listener: () => void) => () => void;
}

export const PLAIN_TASK_TYPE = 'bpmn:Task';

/**
 * A lookup over a snapshot of `types`. The first kind in order wins each
 * key; the keys are indexed once, since the renderer asks for every task it
 * draws (thousands in one import).
 */
export function kindLookupOver(types: Iterable<TypeDefinition>): KindLookup {
  const byStepType = new Map<string | undefined, TypeDefinition>();
  const byBpmnType = new Map<string | undefined, Map<string | undefined, TypeDefinition>>();
  for (const kind of types) {
    if (!byStepType.has(kind.stepType)) byStepType.set(kind.stepType, kind);
    let byEvent = byBpmnType.get(kind.bpmnType);
    if (!byEvent) byBpmnType.set(kind.bpmnType, (byEvent = new Map()));
    if (!byEvent.has(kind.eventDefinitionType)) byEvent.set(kind.eventDefinitionType, kind);
  }
  return {
    getByStepType: (stepType) => byStepType.get(stepType),
    getByBpmnTypeAndEvent: (bpmnType, eventDefinitionType) => byBpmnType.get(bpmnType)?.get(eventDefinitionType),
  };
}

/** What `registeredKinds` follows of a registry. */
export interface RegisteredKinds {
  subscribe(run: (state: { readonly types: ReadonlyMap<string, TypeDefinition> }) => void): unknown;
}

const NO_KINDS: ReadonlyMap<string, TypeDefinition> = new Map();

/**
 * The kinds of a registry as they are at each call. The registry makes a
 * new map of kinds whenever kinds are entered or removed, so one lookup
 * serves every call until the next such change.
 */
export function registeredKinds(registry: RegisteredKinds): KindSource {
  let types = NO_KINDS;
  const listeners = new Set<() => void>();
  // Followed for as long as the registry lives: reading the store at every
  // call would subscribe and unsubscribe each time.
  registry.subscribe((state) => {
    if (state.types === types) return;
    types = state.types;
    for (const listener of [...listeners]) listener();
  });
  let built: { over: ReadonlyMap<string, TypeDefinition>; lookup: KindLookup } | undefined;
  const source: KindSource = () => {
    if (built?.over !== types) built = { over: types, lookup: kindLookupOver(types.values()) };
    return built.lookup;
  };
  source.watch = (listener) => {
    listeners.add(listener);
    return () => void listeners.delete(listener);
  };
  return source;
}

/** The kind of a task with this step type, falling back to the plain Task kind. */
export function taskKind(lookup: KindLookup, stepType: string): TypeDefinition | undefined {
  return lookup.getByStepType(stepType) ?? lookup.getByBpmnTypeAndEvent(PLAIN_TASK_TYPE);
}

/** The module that gives the editor's services the kind source, as `kivKindSource`. */
export function kindSourceModule(kinds: KindSource) {
  return { kivKindSource: ['value', kinds] };
}
