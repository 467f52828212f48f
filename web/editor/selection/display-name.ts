// A short name for an element by its BPMN type, first event definition and
// step type; shown where an element's kind cannot be found.

export interface NamedElement {
  type?: string;
  businessObject?: {
    stepType?: string;
    eventDefinitions?: { $type: string }[];
  } | null;
}

type NameByDefinition = Record<string, string>;

const START_NAMES: NameByDefinition = {
  'bpmn:MessageEventDefinition': 'Message Start',
  'bpmn:TimerEventDefinition': 'Timer Start',
  'bpmn:ConditionalEventDefinition': 'Conditional Start',
  'bpmn:SignalEventDefinition': 'Signal Start',
};

const CATCH_NAMES: NameByDefinition = {
  'bpmn:MessageEventDefinition': 'Message Catch',
  'bpmn:TimerEventDefinition': 'Timer',
  'bpmn:SignalEventDefinition': 'Signal Catch',
};

const THROW_NAMES: NameByDefinition = {
  'bpmn:MessageEventDefinition': 'Message Throw',
  'bpmn:TimerEventDefinition': 'Timer',
  'bpmn:SignalEventDefinition': 'Signal Throw',
};

const STEP_NAMES: Record<string, string> = {
  context: 'Context',
  tool: 'Tool',
  skill: 'Skill',
  dependency: 'Dependency',
  model: 'Model',
  persona: 'Persona',
  test: 'Test',
  rule: 'Rule',
};

const FIXED_NAMES: Record<string, string> = {
  'bpmn:Process': 'Diagram',
  'bpmn:EndEvent': 'End',
  'bpmn:SubProcess': 'Group',
  'bpmn:ExclusiveGateway': 'Decision',
  'bpmn:ParallelGateway': 'Parallel',
  'bpmn:SequenceFlow': 'Connection',
};

function lookUp(table: Record<string, string>, key: string | undefined, fallback: string): string {
  return key !== undefined && Object.hasOwn(table, key) ? table[key] : fallback;
}

export function getDisplayName(element: NamedElement | null | undefined): string {
  if (!element) return '';
  const type = element.type;
  const firstDefinition = element.businessObject?.eventDefinitions?.[0]?.$type;
  if (!type) return 'Element';
  switch (type) {
    case 'bpmn:StartEvent':
      return lookUp(START_NAMES, firstDefinition, 'Start');
    case 'bpmn:IntermediateCatchEvent':
      return lookUp(CATCH_NAMES, firstDefinition, 'Intermediate');
    case 'bpmn:IntermediateThrowEvent':
      return lookUp(THROW_NAMES, firstDefinition, 'Intermediate');
    case 'bpmn:Task':
      return lookUp(STEP_NAMES, element.businessObject?.stepType, 'Step');
  }
  return lookUp(FIXED_NAMES, type, type.replace('bpmn:', ''));
}
