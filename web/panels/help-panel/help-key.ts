// Which help entry explains an element: by its type, the type of its first
// event definition and, for tasks, its step type.

export interface HelpSubject {
  type: string;
  businessObject?: { stepType?: unknown; eventDefinitions?: { $type?: string }[] } | null;
}

/** Step types of the built-in content kinds, which have entries of their own. */
export const CONTENT_HELP_KEYS: ReadonlySet<string> = new Set([
  'context', 'dependency', 'issue', 'model', 'rule', 'persona', 'skill', 'story', 'test', 'tool',
  'risk', 'decision-record', 'kpi', 'api-endpoint', 'prompt', 'objective', 'stakeholder', 'requirement',
  'assumption', 'feature', 'epic', 'journey', 'experiment', 'service', 'component', 'database', 'event',
]);

const MESSAGE = 'bpmn:MessageEventDefinition';
const TIMER = 'bpmn:TimerEventDefinition';
const CONDITIONAL = 'bpmn:ConditionalEventDefinition';
const SIGNAL = 'bpmn:SignalEventDefinition';

const START_KEYS: Record<string, string> = {
  [MESSAGE]: 'start-message',
  [TIMER]: 'start-timer',
  [CONDITIONAL]: 'start-conditional',
  [SIGNAL]: 'start-signal',
};

const CATCH_KEYS: Record<string, string> = {
  [MESSAGE]: 'intermediate-message-catch',
  [TIMER]: 'intermediate-timer',
  [SIGNAL]: 'intermediate-signal-catch',
};

const THROW_KEYS: Record<string, string> = {
  [MESSAGE]: 'intermediate-message-throw',
  [SIGNAL]: 'intermediate-signal-throw',
};

const TYPE_KEYS: Record<string, string> = {
  'bpmn:Process': 'workflow',
  'bpmn:SubProcess': 'group',
  'bpmn:SequenceFlow': 'connection',
  'bpmn:EndEvent': 'end',
  'bpmn:TextAnnotation': 'annotation',
  'bpmn:Association': 'association',
  label: 'label',
  'bpmn:DataStoreReference': 'datastore',
  'bpmn:DataOutputAssociation': 'dataoutput',
  'bpmn:Group': 'groupcategory',
  'bpmn:ExclusiveGateway': 'exclusive-gateway',
  'bpmn:ParallelGateway': 'parallel-gateway',
};

const own = (table: Record<string, string>, key: string): string | undefined =>
  Object.hasOwn(table, key) ? table[key] : undefined;

export function helpKeyFor(element: HelpSubject | null | undefined): string | undefined {
  if (!element) return undefined;
  const { type } = element;
  const bo = element.businessObject;
  const stepType = typeof bo?.stepType === 'string' ? bo.stepType : '';
  const firstDefinition = bo?.eventDefinitions?.[0]?.$type ?? '';

  switch (type) {
    case 'bpmn:StartEvent':
      return own(START_KEYS, firstDefinition) ?? 'start-none';
    case 'bpmn:IntermediateCatchEvent':
      return own(CATCH_KEYS, firstDefinition) ?? 'intermediate-none';
    case 'bpmn:IntermediateThrowEvent':
      return own(THROW_KEYS, firstDefinition) ?? 'intermediate-none';
    case 'bpmn:Task':
      return CONTENT_HELP_KEYS.has(stepType) ? stepType : 'step';
  }
  return own(TYPE_KEYS, type);
}
