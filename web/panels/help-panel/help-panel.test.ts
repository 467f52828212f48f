import { describe, expect, it } from 'vitest';
import { builtInTypes } from '../../kinds';
import { createModdle } from '../../editor/test-support/moddle';
import { helpEntries } from './help-entries';
import { CONTENT_HELP_KEYS, helpKeyFor } from './help-key';

const moddle = createModdle();

function element(type: string, attrs: Record<string, unknown> = {}, ...definitions: string[]) {
  const businessObject = type === 'label' ? undefined : moddle.create(type, attrs);
  if (businessObject && definitions.length > 0) businessObject.eventDefinitions = definitions.map((definition) => moddle.create(definition));
  return { type, businessObject };
}

describe('helpKeyFor', () => {
  it.each([
    [element('bpmn:Process'), 'workflow'],
    [element('bpmn:Task'), 'step'],
    [element('bpmn:Task', { stepType: 'my-review' }), 'step'],
    [element('bpmn:Task', { stepType: '' }), 'step'],
    [element('bpmn:Task', { stepType: 'decision-record' }), 'decision-record'],
    [element('bpmn:SubProcess'), 'group'],
    [element('bpmn:Group'), 'groupcategory'],
    [element('bpmn:SequenceFlow'), 'connection'],
    [element('bpmn:StartEvent'), 'start-none'],
    [element('bpmn:StartEvent', {}, 'bpmn:TimerEventDefinition', 'bpmn:MessageEventDefinition'), 'start-timer'],
    [element('bpmn:StartEvent', {}, 'bpmn:EscalationEventDefinition'), 'start-none'],
    [element('bpmn:EndEvent', {}, 'bpmn:MessageEventDefinition'), 'end'],
    [element('bpmn:IntermediateCatchEvent', {}, 'bpmn:MessageEventDefinition'), 'intermediate-message-catch'],
    [element('bpmn:IntermediateCatchEvent', {}, 'bpmn:TimerEventDefinition'), 'intermediate-timer'],
    [element('bpmn:IntermediateCatchEvent', {}, 'bpmn:ConditionalEventDefinition'), 'intermediate-none'],
    [element('bpmn:IntermediateThrowEvent', {}, 'bpmn:SignalEventDefinition'), 'intermediate-signal-throw'],
    [element('bpmn:IntermediateThrowEvent', {}, 'bpmn:TimerEventDefinition'), 'intermediate-none'],
    [element('bpmn:IntermediateThrowEvent'), 'intermediate-none'],
    [element('label'), 'label'],
    [element('bpmn:DataOutputAssociation'), 'dataoutput'],
    [element('bpmn:ExclusiveGateway'), 'exclusive-gateway'],
    [element('bpmn:UserTask', { stepType: 'context' }), undefined],
    [element('bpmn:DataObjectReference'), undefined],
    [element('bpmn:Participant'), undefined],
    // The root of a diagram of pools.
    [element('bpmn:Collaboration'), undefined],
    [null, undefined],
  ])('%#: %o gives %s', (subject, key) => {
    expect(helpKeyFor(subject as any)).toBe(key);
  });
});

describe('helpEntries', () => {
  it('hold the 51 entries, each with one icon, a title and a paragraph of 100 to 240 characters', () => {
    expect(Object.keys(helpEntries)).toHaveLength(51);
    for (const [key, help] of Object.entries(helpEntries)) {
      expect([...help.icon], key).toHaveLength(1);
      expect(help.description.length, key).toBeGreaterThanOrEqual(100);
      expect(help.description.length, key).toBeLessThanOrEqual(240);
      for (const field of help.fields) expect(field.description.length, `${key} ${field.label}`).toBeLessThanOrEqual(230);
    }
    const notes = Object.values(helpEntries).reduce((sum, help) => sum + help.fields.length, 0);
    expect(notes).toBe(216);
  });

  it('quote the values they give as examples and end each sentence with one full stop', () => {
    const texts = Object.entries(helpEntries).flatMap(([key, help]) => [
      { where: key, text: help.description, note: false },
      ...help.fields.map((field) => ({ where: `${key} ${field.label}`, text: field.description, note: true })),
    ]);
    const faults = texts.flatMap(({ where, text, note }) => {
      const found: string[] = [];
      // A field note's example is a value to type, so it is quoted; a kind of
      // thing ("such as a database") is prose. Descriptions may give prose
      // examples, but never an unquoted name or sentence.
      const example = note ? /such as (?!“|an? )/ : /such as (?![“a-z])/;
      if (example.test(text)) found.push('unquoted example');
      if (/(?<!\()e\.g\. /.test(text)) found.push('"e.g." outside parentheses');
      if (/\.\.|…\.|\.…|[.?!]”\./.test(text)) found.push('doubled full stop');
      if (/“[^”]*$/.test(text)) found.push('unclosed quote');
      return found.map((fault) => `${where}: ${fault}: ${text}`);
    });
    expect(faults).toEqual([]);
  });

  it('note the fields of each content kind with the labels and in the order of its form', () => {
    for (const stepType of CONTENT_HELP_KEYS) {
      const kind = builtInTypes.find((candidate) => candidate.stepType === stepType)!;
      expect(helpEntries[stepType].fields.map((field) => field.label), stepType).toEqual(kind.form.map((field) => field.label));
    }
  });

  it('give the workflow entries their own titles and notes', () => {
    const summary = (key: string) => [helpEntries[key].icon, helpEntries[key].title, helpEntries[key].fields.map((field) => field.label)];
    expect(summary('workflow')).toEqual(['⬡', 'Diagram', ['Name', 'Version', 'Description']]);
    expect(summary('start-timer')).toEqual(['◷', 'Timer Start', ['Name', 'Timer', 'Description']]);
    expect(summary('end')).toEqual(['◉', 'End Event', ['Name']]);
    expect(summary('intermediate-signal-catch')).toEqual(['△', 'Signal Catch', ['Name', 'Signal', 'Description']]);
    expect(summary('exclusive-gateway')).toEqual(['✕', 'Decision', ['Name', 'Description']]);
    expect(summary('label')).toEqual(['𝐓', 'Label', []]);
    expect(helpEntries['start-timer'].fields[1].description).toBe(
      'The schedule expression — an ISO 8601 duration (e.g. PT1H), a datetime (e.g. 2026-01-01T09:00:00Z), or a repeating interval (e.g. R/PT24H).',
    );
  });
});
