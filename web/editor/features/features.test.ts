import { describe, expect, it } from 'vitest';
import EventBus from 'diagram-js/lib/core/EventBus';
import BpmnFactory from 'bpmn-js/lib/features/modeling/BpmnFactory';
import type { ContextPadEntries } from 'diagram-js/lib/features/context-pad/ContextPadProvider';
import type { PaletteEntries } from 'diagram-js/lib/features/palette/PaletteProvider';
import { create } from 'diagram-js/lib/model';
import { kindLookupOver } from '../kind-lookup';
import { kind, TEST_KINDS } from '../test-support/kinds';
import { createModdle } from '../test-support/moddle';
import PlainAttributeCopy from '../toolkit-services/PlainAttributeCopy';
import { TrimmedContextPadProvider } from './context-pad';
import { EmptyPaletteProvider } from './palette';
import { FALLBACK_LOOK, taskLook } from './renderer';
import { canResizeTask } from './rules';

// The entries the toolkit's own provider offers for a flow node.
const TOOLKIT_ENTRIES = [
  'append.end-event', 'append.gateway', 'append.append-task', 'append.intermediate-event',
  'append.text-annotation', 'replace', 'connect', 'delete',
];

const action = () => {};

function padFor(type: string, ids = TOOLKIT_ENTRIES): ContextPadEntries {
  const registered: unknown[] = [];
  const provider = new TrimmedContextPadProvider({ registerProvider: (...args: unknown[]) => registered.push(...args) });
  expect(registered).toEqual([provider]);
  const answer = provider.getContextPadEntries(create('shape', { type }));
  if (typeof answer !== 'function') return answer;
  const entries: ContextPadEntries = Object.fromEntries(ids.map((id) => [id, { group: 'toolkit', title: id, action }]));
  return answer(entries);
}

describe('context pad', () => {
  it.each([
    ['bpmn:Task'], ['bpmn:StartEvent'], ['bpmn:SubProcess'], ['bpmn:ExclusiveGateway'],
    ['bpmn:IntermediateThrowEvent'], ['bpmn:IntermediateCatchEvent'],
  ])('%s keeps five entries, the pad ones regrouped', (type) => {
    const pad = padFor(type);
    expect(Object.keys(pad)).toEqual(['append.end-event', 'append.append-task', 'append.text-annotation', 'connect', 'delete']);
    expect(pad.connect).toEqual({ group: 'model', title: 'connect', action });
    expect(pad.delete.group).toBe('model');
    expect(pad['append.end-event'].group).toBe('toolkit');
  });

  it('trims end events and connections', () => {
    const end = padFor('bpmn:EndEvent', ['append.text-annotation', 'replace', 'connect', 'delete']);
    expect(Object.keys(end)).toEqual(['append.text-annotation', 'connect', 'delete']);
    expect([end.delete.group, end.connect.group]).toEqual(['model', 'model']);
    const flow = padFor('bpmn:SequenceFlow', ['append.text-annotation', 'replace', 'delete']);
    expect(Object.keys(flow)).toEqual(['append.text-annotation', 'delete']);
    expect(flow.delete.group).toBe('model');
  });

  it('leaves other types alone and adds no entry for a missing one', () => {
    expect(padFor('bpmn:UserTask')).toEqual({});
    expect(padFor('bpmn:ParallelGateway')).toEqual({});
    expect(padFor('bpmn:SequenceFlow', ['append.text-annotation'])).toEqual({
      'append.text-annotation': { group: 'toolkit', title: 'append.text-annotation', action },
    });
  });
});

describe('palette', () => {
  it('removes every toolkit entry', () => {
    const registered: unknown[] = [];
    const provider = new EmptyPaletteProvider({ registerProvider: (...args: unknown[]) => registered.push(...args) });
    expect(registered).toEqual([provider]);
    const entries: PaletteEntries = { 'hand-tool': { action }, 'create.task': { action }, 'tool-separator': { action } };
    expect(provider.getPaletteEntries()(entries)).toEqual({});
  });
});

describe('task resize rule', () => {
  const moddle = createModdle();
  const shape = (type: string) => ({ businessObject: moddle.create(type) });
  it.each([
    ['bpmn:Task', undefined, true],
    ['bpmn:Task', { width: 20, height: 20 }, true],
    ['bpmn:Task', { width: 19, height: 20 }, false],
    ['bpmn:Task', { width: 20, height: 19 }, false],
    ['bpmn:UserTask', { width: 100, height: 80 }, true],
    ['bpmn:ServiceTask', { width: 5, height: 80 }, false],
    ['bpmn:StartEvent', { width: 100, height: 80 }, undefined],
    ['bpmn:SubProcess', undefined, undefined],
  ])('%s to %j: %s', (type, newBounds, answer) => {
    expect(canResizeTask({ shape: shape(type), newBounds })).toBe(answer);
  });
});

describe('task look', () => {
  const kinds = () => kindLookupOver(TEST_KINDS);
  const task = (stepType?: string) => ({ businessObject: { stepType } });
  it.each([
    ['a content kind', task('context'), { fill: '#FFF7ED', stroke: '#EA580C', icon: '\u25CE', name: 'Context' }],
    ['a plain task', task(), { fill: '#f8fafc', stroke: '#64748b', icon: '\u25A1', name: 'Task' }],
    ['an unknown step type', task('gone'), { fill: '#f8fafc', stroke: '#64748b', icon: '\u25A1', name: 'Task' }],
  ])('comes from the kind for %s', (_label, element, look) => {
    expect(taskLook(kinds, element)).toEqual(look);
  });

  // Signed kinds are data: only colour texts reach the outline's style.
  it.each<[string, unknown, unknown, [string, string]]>([
    ['a remote paint', 'url(http://127.0.0.1:9/x#p)', '#EA580C', ['#F8FAFC', '#EA580C']],
    ['a second declaration', '#ffffff;stroke:url(#p)', '#000000', ['#F8FAFC', '#000000']],
    ['a colour name and a short hex', 'red', '#abc', ['#F8FAFC', '#64748B']],
    ['transparent and a paint reference', 'transparent', 'url(#own)', ['transparent', '#64748B']],
    ['no colour texts', 7, null, ['#F8FAFC', '#64748B']],
  ])('draws %s in the fallback colours', (_label, fill, stroke, drawn) => {
    const odd = kind({ name: 'Odd', stepType: 'odd', colors: { fill, stroke } as any });
    const look = taskLook(() => kindLookupOver([odd]), task('odd'));
    expect([look.fill, look.stroke]).toEqual(drawn);
    expect([look.icon, look.name]).toEqual(['?', 'Odd']);
  });

  it('draws a kind without colours in the fallback colours', () => {
    const bare = { ...kind({ name: 'Bare', stepType: 'bare' }), colors: undefined } as any;
    expect(taskLook(() => kindLookupOver([bare]), task('bare'))).toMatchObject({ fill: '#F8FAFC', stroke: '#64748B', name: 'Bare' });
  });

  it('falls back without kinds, without a business object and for a failing lookup', () => {
    expect(taskLook(() => kindLookupOver([]), task('context'))).toEqual(FALLBACK_LOOK);
    expect(taskLook(kinds, {})).toEqual(FALLBACK_LOOK);
    const failing = () => {
      throw new Error('registry not ready');
    };
    expect(taskLook(failing, task('context'))).toEqual(FALLBACK_LOOK);
  });
});

describe('copying elements', () => {
  function decoratedCopy() {
    const moddle = createModdle();
    const eventBus = new EventBus();
    const moddleCopy = new PlainAttributeCopy(eventBus, new BpmnFactory(moddle), moddle);
    return { moddle, moddleCopy };
  }

  it('keeps plain attributes of a pasted task beside its declared ones', () => {
    const { moddle, moddleCopy } = decoratedCopy();
    const source = moddle.create('bpmn:Task', { name: 'Story', stepType: 'story', acceptanceCriteria: 'done' });
    source.$attrs.persona = 'Ops';
    source.$attrs['xmlns:foo'] = 'urn:foo';
    const target = moddleCopy.copyElement(source, moddle.create('bpmn:Task'));
    expect(target).toMatchObject({ name: 'Story', stepType: 'story', acceptanceCriteria: 'done' });
    expect(target.$attrs).toEqual({ persona: 'Ops' });
  });

  it('carries notes over a replace that copies a few properties, without overwriting', () => {
    const { moddle, moddleCopy } = decoratedCopy();
    const source = moddle.create('bpmn:StartEvent', { name: 'Go' });
    source.$attrs.notes = 'why';
    source.$attrs.timerDefinition = 'old';
    const target = moddle.create('bpmn:StartEvent');
    target.$attrs.timerDefinition = 'P1D';
    moddleCopy.copyElement(source, target, ['name']);
    expect(target.$attrs).toEqual({ timerDefinition: 'P1D', notes: 'why' });
  });
});
