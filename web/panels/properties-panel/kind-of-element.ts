// Which kind the properties panel shows for the selected element. Disabled
// kinds are found too; only task kinds make the form read-only.
import { taskKind, type KindLookup } from '../../editor/kind-lookup';
import type { TypeDefinition } from '../../kinds/types';

export interface PanelElement {
  id: string;
  type: string;
  businessObject?: { eventDefinitions?: { $type: string }[]; name?: unknown; stepType?: string } | null;
}

export const PLAIN_TASK = 'bpmn:Task';
const PLAIN_INTERMEDIATE = 'bpmn:IntermediateThrowEvent';

// Types whose kind goes by the element's type alone.
const BY_TYPE = new Set([
  'bpmn:ExclusiveGateway',
  'bpmn:ParallelGateway',
  'bpmn:EndEvent',
  'bpmn:SubProcess',
  'bpmn:TextAnnotation',
  'bpmn:DataStoreReference',
  'bpmn:Group',
]);

function firstDefinitionType(element: PanelElement): string | undefined {
  return element.businessObject?.eventDefinitions?.[0]?.$type;
}

export function kindOfElement(element: PanelElement, stepType: string, kinds: KindLookup): TypeDefinition | undefined {
  const { type } = element;
  if (type === PLAIN_TASK) return taskKind(kinds, stepType);
  if (BY_TYPE.has(type)) return kinds.getByBpmnTypeAndEvent(type);
  if (type === 'bpmn:StartEvent') {
    return kinds.getByBpmnTypeAndEvent(type, firstDefinitionType(element)) ?? kinds.getByBpmnTypeAndEvent(type);
  }
  if (type === 'bpmn:IntermediateThrowEvent' || type === 'bpmn:IntermediateCatchEvent') {
    return kinds.getByBpmnTypeAndEvent(type, firstDefinitionType(element)) ?? kinds.getByBpmnTypeAndEvent(PLAIN_INTERMEDIATE);
  }
  return undefined;
}
