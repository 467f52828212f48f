// A small registry of kinds for tests, in registration order.
import type { TypeDefinition } from '../../kinds/types';

export function kind(partial: Partial<TypeDefinition> & Pick<TypeDefinition, 'name'>): TypeDefinition {
  return {
    id: `test-${partial.name}`,
    version: '1.0.0',
    description: '',
    category: 'workflow',
    icon: '?',
    colors: { fill: '#ffffff', stroke: '#000000' },
    bpmnType: 'bpmn:Task',
    license: 'free',
    form: [],
    ...partial,
  };
}

export const TEST_KINDS: TypeDefinition[] = [
  kind({ name: 'Start', bpmnType: 'bpmn:StartEvent', description: 'Starts' }),
  kind({ name: 'Timer Task', bpmnType: 'bpmn:Task', eventDefinitionType: 'bpmn:TimerEventDefinition' }),
  kind({ name: 'Task', description: 'A plain step', icon: '\u25A1', colors: { fill: '#f8fafc', stroke: '#64748b' } }),
  kind({ name: 'Context', stepType: 'context', description: 'Gathers context', icon: '\u25CE', colors: { fill: '#FFF7ED', stroke: '#EA580C' } }),
  kind({ name: 'Rule', stepType: 'rule', description: 'A rule' }),
  kind({ name: 'Tool', stepType: 'tool', description: 'A tool' }),
  kind({ name: 'My Context', category: 'my', stepType: 'context', description: 'Shadowed' }),
];
