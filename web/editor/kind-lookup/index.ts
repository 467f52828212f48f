// How the editor finds an element's kind: over a snapshot of the registered
// kinds taken at the moment of use, first match in registration order.
import type { TypeDefinition } from '../../kinds/types';

export interface KindLookup {
  getByStepType(stepType: string): TypeDefinition | undefined;
  getByBpmnTypeAndEvent(bpmnType: string, eventDefinitionType?: string): TypeDefinition | undefined;
}

/** Builds a fresh lookup each time it is called, so registry changes show. */
export type KindSource = () => KindLookup;

export const PLAIN_TASK_TYPE = 'bpmn:Task';

export function kindLookupOver(types: Iterable<TypeDefinition>): KindLookup {
  const snapshot = [...types];
  return {
    getByStepType: (stepType) => snapshot.find((kind) => kind.stepType === stepType),
    getByBpmnTypeAndEvent: (bpmnType, eventDefinitionType) =>
      snapshot.find(
        (kind) => kind.bpmnType === bpmnType && kind.eventDefinitionType === eventDefinitionType,
      ),
  };
}

/** The kind of a task with this step type, falling back to the plain Task kind. */
export function taskKind(lookup: KindLookup, stepType: string): TypeDefinition | undefined {
  return lookup.getByStepType(stepType) ?? lookup.getByBpmnTypeAndEvent(PLAIN_TASK_TYPE);
}
