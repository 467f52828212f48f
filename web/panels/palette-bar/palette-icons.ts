// The toolkit icon-font class that stands for a kind on the palette bar.
import type { TypeDefinition } from '../../kinds';

type IconKind = Pick<TypeDefinition, 'bpmnType' | 'eventDefinitionType'>;

const MESSAGE = 'bpmn:MessageEventDefinition';
const TIMER = 'bpmn:TimerEventDefinition';
const CONDITIONAL = 'bpmn:ConditionalEventDefinition';
const SIGNAL = 'bpmn:SignalEventDefinition';

// By event definition, with the class for any other definition or none.
const EVENT_ICONS: Record<string, { byDefinition: Record<string, string>; otherwise: string }> = {
  'bpmn:StartEvent': {
    byDefinition: {
      [MESSAGE]: 'bpmn-icon-start-event-message',
      [TIMER]: 'bpmn-icon-start-event-timer',
      [CONDITIONAL]: 'bpmn-icon-start-event-condition',
      [SIGNAL]: 'bpmn-icon-start-event-signal',
    },
    otherwise: 'bpmn-icon-start-event-none',
  },
  'bpmn:EndEvent': { byDefinition: {}, otherwise: 'bpmn-icon-end-event-none' },
  'bpmn:IntermediateThrowEvent': {
    byDefinition: {
      [MESSAGE]: 'bpmn-icon-intermediate-event-throw-message',
      [SIGNAL]: 'bpmn-icon-intermediate-event-throw-signal',
    },
    otherwise: 'bpmn-icon-intermediate-event-none',
  },
  'bpmn:IntermediateCatchEvent': {
    byDefinition: {
      [MESSAGE]: 'bpmn-icon-intermediate-event-catch-message',
      [TIMER]: 'bpmn-icon-intermediate-event-catch-timer',
      [SIGNAL]: 'bpmn-icon-intermediate-event-catch-signal',
    },
    otherwise: 'bpmn-icon-intermediate-event-none',
  },
};

const TYPE_ICONS: Record<string, string> = {
  'bpmn:ExclusiveGateway': 'bpmn-icon-gateway-xor',
  'bpmn:ParallelGateway': 'bpmn-icon-gateway-parallel',
  'bpmn:Task': 'bpmn-icon-task',
  'bpmn:SubProcess': 'bpmn-icon-subprocess-expanded',
  'bpmn:DataStoreReference': 'bpmn-icon-data-store',
  'bpmn:TextAnnotation': 'bpmn-icon-text-annotation',
  'bpmn:Group': 'bpmn-icon-group',
};

const DEFAULT_ICON = 'bpmn-icon-task';

// Own properties only: kind texts are untrusted and may name anything.
const lookup = <T>(table: Record<string, T>, key: unknown): T | undefined =>
  typeof key === 'string' && Object.hasOwn(table, key) ? table[key] : undefined;

export function paletteIconClass(kind: IconKind): string {
  const event = lookup(EVENT_ICONS, kind.bpmnType);
  if (event) return lookup(event.byDefinition, kind.eventDefinitionType) ?? event.otherwise;
  return lookup(TYPE_ICONS, kind.bpmnType) ?? DEFAULT_ICON;
}
