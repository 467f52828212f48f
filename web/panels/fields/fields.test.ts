import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createPendingEdits } from '../pending-edits';
import {
  createPendingCommit,
  isSwitchedOn,
  numberFromText,
  readKeyValueRows,
  textAfterEditing,
  textOfNumber,
  writeKeyValueRows,
} from '.';
import { FakeModeler } from './test-support/fake-modeler';
import { writeXml } from '../../editor/test-support/moddle';

describe('pending commit', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('commits once after the pause and is applied early by the page\'s pending edits', () => {
    const edits = createPendingEdits();
    const commit = vi.fn();
    const pending = createPendingCommit(commit, { edits });
    for (let i = 0; i < 5; i++) {
      pending.schedule();
      vi.advanceTimersByTime(200);
    }
    expect(commit).not.toHaveBeenCalled();
    vi.advanceTimersByTime(100);
    expect(commit).toHaveBeenCalledTimes(1);

    pending.schedule();
    expect(pending.pending).toBe(true);
    edits.flushAll();
    expect(commit).toHaveBeenCalledTimes(2);
    expect(pending.pending).toBe(false);
    // The flushed commit's timer finds nothing left to do, and nothing stays registered.
    vi.advanceTimersByTime(1000);
    edits.flushAll();
    expect(commit).toHaveBeenCalledTimes(2);
  });
});

describe('number text', () => {
  it.each([
    ['3', 3],
    [' -2.5 ', -2.5],
    ['.5', 0.5],
    ['1e3', 1000],
    ['', undefined],
    ['-', undefined],
    ['.', undefined],
    ['1e', undefined],
    ['abc', undefined],
  ])('%j stands for %j', (text, number) => {
    expect(numberFromText(text)).toBe(number);
  });

  it.each<[string, string, boolean, unknown, string]>([
    ['a number as typed', '9.50', false, 9.5, '9.50'],
    ['text that is no number: the value', '', true, 9, '9'],
    ['a cleared input: the last number', '', false, 9, '9'],
    ['a lone sign: the last number', '-', false, 4, '4'],
    ['no number yet and no value', '', true, '', ''],
  ])('after editing, %s', (_case, typed, badInput, value, shown) => {
    expect(textAfterEditing(typed, badInput, value)).toBe(shown);
  });

  it('shows an absent value as an empty input', () => {
    expect([textOfNumber(undefined), textOfNumber(null), textOfNumber(0), textOfNumber('7')]).toEqual(['', '', '0', '7']);
  });

  it('switches on for true and the stored text "true" only', () => {
    expect([true, 'true', false, 'false', '', 'TRUE', 1].map(isSwitchedOn)).toEqual([true, true, false, false, false, false, false]);
  });
});

describe('key-value rows', () => {
  it('reads the first kiv:properties, with defaults for missing names and types', () => {
    const modeler = new FakeModeler();
    const { moddle } = modeler;
    const task = modeler.element('bpmn:Task');
    const rows = moddle.create('kiv:Properties', {
      values: [moddle.create('kiv:Property', { name: 'url', type: 'str' }), moddle.create('kiv:Property', { type: 'int' }), moddle.create('kiv:Property', { name: 'x' })],
    });
    const other = moddle.create('kiv:Properties', { values: [moddle.create('kiv:Property', { name: 'ignored' })] });
    task.businessObject.extensionElements = moddle.create('bpmn:ExtensionElements', { values: [rows, other] });
    expect(readKeyValueRows(task.businessObject)).toEqual([
      { name: 'url', type: 'str' },
      { name: '', type: 'int' },
      { name: 'x', type: 'str' },
    ]);
    expect(readKeyValueRows(modeler.element('bpmn:Task').businessObject)).toEqual([]);
    expect(readKeyValueRows(null)).toEqual([]);
  });

  it('rewrites the rows as one command over the same container and removes them when none are left', async () => {
    const modeler = new FakeModeler();
    const task = modeler.element('bpmn:Task');
    const meta = modeler.moddle.create('kiv:WorkflowMeta', { version: '1' });
    writeKeyValueRows(task, modeler, [
      { name: 'query', type: 'str' },
      { name: '', type: 'int' },
    ]);
    const container = task.businessObject.extensionElements;
    container.values.unshift(meta);
    writeKeyValueRows(task, modeler, [{ name: 'limit', type: 'int' }]);
    expect(modeler.updates.map((update) => update.properties.extensionElements)).toEqual([container, container]);
    expect(container.values.map((value: any) => value.$type)).toEqual(['kiv:WorkflowMeta', 'kiv:Properties']);
    expect(container.values[1].$parent).toBe(container);
    expect(container.values[1].values[0].$parent).toBe(container.values[1]);
    expect(readKeyValueRows(task.businessObject)).toEqual([{ name: 'limit', type: 'int' }]);

    writeKeyValueRows(task, modeler, []);
    expect(task.businessObject.extensionElements).toBe(container);
    expect(container.values.map((value: any) => value.$type)).toEqual(['kiv:WorkflowMeta']);
    expect(modeler.updates).toHaveLength(3);
  });

  it('stores an empty name as an empty attribute', async () => {
    const modeler = new FakeModeler();
    const task = modeler.element('bpmn:Task');
    writeKeyValueRows(task, modeler, [{ name: '', type: 'dict' }]);
    const definitions = modeler.moddle.create('bpmn:Definitions', {
      rootElements: [modeler.moddle.create('bpmn:Process', { id: 'P', flowElements: [task.businessObject] })],
    });
    expect(await writeXml(definitions, modeler.moddle)).toContain('<kiv:property name="" type="dict" />');
  });

  it('writes nothing without an element or a modeler', () => {
    const modeler = new FakeModeler();
    const task = modeler.element('bpmn:Task');
    writeKeyValueRows(null, modeler, [{ name: 'a', type: 'str' }]);
    writeKeyValueRows(task, null, [{ name: 'a', type: 'str' }]);
    expect(modeler.updates).toEqual([]);
    expect(task.businessObject.extensionElements).toBeUndefined();
  });
});
