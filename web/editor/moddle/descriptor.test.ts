import { describe, expect, it } from 'vitest';
import { BpmnModdle } from 'bpmn-moddle';
import { builtInTypes } from '../../kinds/builtins';
import { KIV_NS, WORKFLOW_NS } from '../namespace';
import { kivModdleDescriptor, TASK_EXTENSION_ATTRIBUTES } from '.';

// The attribute table in output order; a typo or a swap here would silently
// change every saved file.
const TABLE = `stepType notes code version timerDefinition condition probability impact mitigation owner
status context decision consequences target unit formula frequency method path
authType requestBody responseBody systemPrompt userPrompt outputFormat timeframe keyResults interest influence
engagementStrategy priority source acceptanceCriteria basis ifWrong valueStatement theme goal steps
painPoints opportunities hypothesis audience successMetric result role age goals frustrations
behaviours quote storyPoints baseUrl engine host accessPattern componentType propsInterface producer
consumers payloadSchema broker package dependencyType license purpose severity assignee issueType
stepsToReproduce modelFormat testType testStatus testSteps statusCode format scope content rulePriority
enforcement trigger examples language returns temperature`.split(/\s+/);

const TASK_TYPES = [
  'bpmn:Task', 'bpmn:UserTask', 'bpmn:ServiceTask', 'bpmn:ScriptTask',
  'bpmn:BusinessRuleTask', 'bpmn:SendTask', 'bpmn:ReceiveTask', 'bpmn:ManualTask',
];

describe('kiv package descriptor', () => {
  it('names the product namespace shared with the template', () => {
    expect(kivModdleDescriptor).toMatchObject({
      name: 'KIVStrovo',
      prefix: 'kiv',
      uri: KIV_NS,
      xml: { tagAlias: 'lowerCase' },
      associations: [],
    });
    expect(KIV_NS).toBe('https://kivstrovo.example/schema/kiv/1.0');
    expect(new URL(WORKFLOW_NS).host).toBe(new URL(KIV_NS).host);
    expect(new URL(WORKFLOW_NS).pathname).toBe('/workflow');
  });

  it('declares the twelve types in order with 32 properties besides the task attributes', () => {
    expect(kivModdleDescriptor.types.map((type) => type.name)).toEqual([
      'TaskExtension', 'WorkflowMeta', 'TaskTypeEntry', 'AiTask', 'Prompt', 'OutputSchema',
      'HumanReview', 'Validation', 'ToolExecution', 'ConditionLabel', 'Property', 'Properties',
    ]);
    const others = kivModdleDescriptor.types.slice(1).flatMap((type) => type.properties as unknown[]);
    expect(others).toHaveLength(32);
  });

  it('adds the 86 text attributes to tasks in table order', () => {
    expect(TABLE).toHaveLength(86);
    expect(TASK_EXTENSION_ATTRIBUTES).toEqual(TABLE);
    const extension = kivModdleDescriptor.types[0] as any;
    expect(extension).toMatchObject({ isAbstract: true, extends: ['bpmn:Task'] });
    for (const property of extension.properties as any[]) {
      expect(property).toEqual({ name: property.name, isAttr: true, type: 'String' });
    }
  });

  it('clashes with no BPMN property of any task type', () => {
    const plain = new BpmnModdle();
    const extended = new BpmnModdle({ kiv: kivModdleDescriptor });
    for (const type of TASK_TYPES) {
      const bpmnNames = plain
        .getElementDescriptor(plain.getType(type))
        .properties.map((property: { name: string }) => property.name);
      expect(bpmnNames.filter((name: string) => TABLE.includes(name)), type).toEqual([]);
      const kivNames = extended
        .getElementDescriptor(extended.getType(type))
        .properties.filter((property: any) => property.ns.prefix === 'kiv')
        .map((property: any) => property.name);
      expect(kivNames, type).toEqual(TABLE);
    }
  });
});

describe('the built-in catalogue against the descriptor', () => {
  const content = builtInTypes.filter((kind) => kind.category !== 'workflow');

  it('uses only keys the task metamodel declares, or the plain keys, on content kinds', () => {
    const plainKeys = ['name', 'properties', 'defaultModel', 'persona', 'expectedResult', 'actualResult', 'service', 'schema'];
    const allowed = new Set([...TASK_EXTENSION_ATTRIBUTES, ...plainKeys]);
    const keys = new Set(content.flatMap((kind) => kind.form.map((field) => field.key)));
    expect([...keys].filter((key) => !allowed.has(key))).toEqual([]);
  });
});
