// @vitest-environment jsdom
import { flushSync } from 'svelte';
import { describe, expect, it, vi } from 'vitest';
import { mounted } from '../../test-support/mounted';
import { modelOptions } from '../../kinds/models';
import {
  KeyValueEditor,
  ModelSelector,
  NumberField,
  RangeField,
  SelectField,
  TextAreaField,
  TextField,
  ToggleField,
  readKeyValueRows,
} from '.';
import Bound from './test-support/Bound.svelte';
import { choose, press, query, queryAll, typeInto } from './test-support/dom';
import { FakeModeler } from './test-support/fake-modeler';

function bound(control: any, props: Record<string, unknown>) {
  const state = $state(props);
  mounted(Bound, { control, props: state });
  flushSync();
  return state;
}

describe('text controls', () => {
  it('show caption, hint and value, share typed text and tell the owner', () => {
    const oninput = vi.fn();
    const state = bound(TextField, { label: 'Name', value: 'Draft', hint: 'Shown on the canvas', placeholder: 'e.g. Review', oninput });
    const input = query<HTMLInputElement>('input');
    expect(query('label').textContent).toBe('Name');
    expect(query('label').getAttribute('for')).toBe('Name');
    expect(input.id).toBe('Name');
    expect(query('.hint').textContent).toBe('Shown on the canvas');
    expect([input.value, input.placeholder, input.getAttribute('spellcheck'), input.getAttribute('autocorrect'), input.getAttribute('autocapitalize')]).toEqual([
      'Draft', 'e.g. Review', 'false', 'off', 'off',
    ]);
    typeInto(input, 'Review');
    expect(state.value).toBe('Review');
    expect(oninput).toHaveBeenCalledOnce();
  });

  it('text: a value with line breaks shows in a box of its lines and keeps them when edited', () => {
    const state = bound(TextField, { label: 'Name', value: 'Draft' });
    expect(document.querySelector('textarea')).toBeNull();
    state.value = 'Customer\nhistory \u{1F680}';
    flushSync();
    const box = query<HTMLTextAreaElement>('textarea');
    expect([box.id, box.value, box.rows]).toEqual(['Name', 'Customer\nhistory \u{1F680}', 2]);
    typeInto(box, 'Customer\nhistory \u{1F680} log');
    expect(state.value).toBe('Customer\nhistory \u{1F680} log');
    // The box stays when the breaks are typed away.
    typeInto(box, 'Customer history');
    expect([document.querySelector('input'), box.rows]).toEqual([null, 1]);
  });

  it('text area: rows, monospace, no hint line when the hint is empty, read-only', () => {
    bound(TextAreaField, { label: 'Code', value: '', rows: 6, monospace: true, readonly: true });
    const box = query<HTMLTextAreaElement>('textarea');
    expect([box.rows, box.classList.contains('monospace'), box.readOnly]).toEqual([6, true, true]);
    expect(document.querySelector('.hint')).toBeNull();
  });
});

describe('choice controls', () => {
  const options = [
    { value: 'low', label: 'Low' },
    { value: 'high', label: 'High' },
  ];

  it('select: shows the labels, leaves an unknown value unselected, tells the owner of a choice', () => {
    const onchange = vi.fn();
    const state = bound(SelectField, { label: 'Impact', value: 'medium', options, onchange });
    const select = query<HTMLSelectElement>('select');
    expect(queryAll('option').map((option) => option.textContent)).toEqual(['Low', 'High']);
    expect(select.selectedIndex).toBe(-1);
    choose(select, 'high');
    expect([state.value, onchange.mock.calls.length]).toEqual(['high', 1]);
    state.value = 'low';
    flushSync();
    expect(select.selectedIndex).toBe(0);
  });

  it('model selector: the inherit entry first, then the models, with its fixed id', () => {
    const onchange = vi.fn();
    const state = bound(ModelSelector, { value: 'not-a-model', onchange });
    const select = query<HTMLSelectElement>('select');
    expect(select.id).toBe('model-select');
    expect(query('label').textContent).toBe('Model');
    expect(queryAll('option').map((option) => option.textContent)).toEqual([
      '\u2014 inherit default \u2014',
      ...modelOptions.map((option) => option.label),
    ]);
    expect(select.selectedIndex).toBe(-1);
    choose(select, 'gpt-4o');
    choose(select, '');
    expect([state.value, onchange.mock.calls.length]).toEqual(['', 2]);
  });

  it('toggle: a click flips the value; read-only ignores clicks', () => {
    const onchange = vi.fn();
    const state = bound(ToggleField, { label: 'Urgent', value: 'true', hint: 'Flag it', onchange });
    const button = query<HTMLButtonElement>('button[role="switch"]');
    expect([button.getAttribute('aria-checked'), button.getAttribute('aria-label')]).toEqual(['true', 'Urgent']);
    press(button);
    expect([state.value, button.getAttribute('aria-checked'), onchange.mock.calls.length]).toEqual([false, 'false', 1]);
    state.readonly = true;
    flushSync();
    button.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    flushSync();
    expect([state.value, onchange.mock.calls.length, button.disabled]).toEqual([false, 1, true]);
  });
});

describe('number controls', () => {
  it('number: keeps the typed text, and the last number when the text is no number', () => {
    const oninput = vi.fn();
    const state = bound(NumberField, { label: 'Points', value: '3', min: 0, step: 1, oninput });
    const input = query<HTMLInputElement>('input');
    expect([input.type, input.value, input.min, input.max, input.step]).toEqual(['number', '3', '0', '', '1']);
    typeInto(input, '8');
    expect(state.value).toBe(8);
    typeInto(input, '');
    expect([state.value, input.value, oninput.mock.calls.length]).toEqual([8, '', 2]);
    state.value = '5';
    flushSync();
    expect(input.value).toBe('5');
  });

  it('number: starts empty for an absent value', () => {
    bound(NumberField, { label: 'Points', value: undefined });
    expect(query<HTMLInputElement>('input').value).toBe('');
  });

  it('range: limits, the value beside the caption, a number on moving', () => {
    const oninput = vi.fn();
    const state = bound(RangeField, { label: 'Temperature', value: '', min: 0, max: 1, step: 0.1, oninput });
    const slider = query<HTMLInputElement>('input[type="range"]');
    expect([slider.min, slider.max, slider.step]).toEqual(['0', '1', '0.1']);
    expect(query('.range-value').textContent).toBe('');
    expect([slider.classList.contains('unset'), slider.getAttribute('aria-valuetext')]).toEqual([true, 'Not set']);
    typeInto(slider, '0.7');
    expect([state.value, query('.range-value').textContent, oninput.mock.calls.length]).toEqual([0.7, '0.7', 1]);
    expect([slider.classList.contains('unset'), slider.getAttribute('aria-valuetext')]).toEqual([false, null]);
  });
});

describe('slider without a value', () => {
  // Drawn 216 px wide from x = 100: the thumb's centre runs from 108 to 308.
  function pressAt(slider: HTMLInputElement, clientX: number) {
    slider.getBoundingClientRect = () => ({ left: 100, width: 216, top: 0, height: 16, right: 316, bottom: 16, x: 100, y: 0, toJSON() {} });
    // The test engine has no PointerEvent; a mouse event of that name carries the same fields.
    slider.dispatchEvent(new MouseEvent('pointerdown', { bubbles: true, button: 0, clientX }));
    flushSync();
  }

  it('takes the value under a press anywhere, its middle included', () => {
    for (const [clientX, expected] of [[208, 50], [158, 25], [300, 96]] as const) {
      const oninput = vi.fn();
      const state = bound(RangeField, { label: 'Weight', value: undefined, oninput });
      const slider = query<HTMLInputElement>('input[type="range"]');
      pressAt(slider, clientX);
      expect([state.value, slider.value, query('.range-value').textContent, slider.classList.contains('unset'), oninput.mock.calls.length]).toEqual([
        expected, String(expected), String(expected), false, 1,
      ]);
      document.body.replaceChildren();
    }
  });

  it('leaves a set or read-only slider to the engine', () => {
    const oninput = vi.fn();
    const set = bound(RangeField, { label: 'Set', value: 10, oninput });
    pressAt(query<HTMLInputElement>('input[type="range"]'), 208);
    document.body.replaceChildren();
    const locked = bound(RangeField, { label: 'Locked', value: '', readonly: true, oninput });
    pressAt(query<HTMLInputElement>('input[type="range"]'), 208);
    expect([set.value, locked.value, oninput.mock.calls.length]).toEqual([10, '', 0]);
  });
});

describe('key-value editor', () => {
  function editorFor(readonly = false) {
    const modeler = new FakeModeler();
    const task = modeler.element('bpmn:Task');
    const { moddle } = modeler;
    task.businessObject.extensionElements = moddle.create('bpmn:ExtensionElements', {
      values: [moddle.create('kiv:Properties', { values: [moddle.create('kiv:Property', { name: 'query' })] })],
    });
    mounted(KeyValueEditor, { label: 'Parameters', element: task, modeler, readonly });
    return { modeler, task };
  }

  it('loads the rows and writes every change at once, one command each', () => {
    const { modeler, task } = editorFor();
    expect(query('label.caption').textContent).toBe('Parameters');
    expect(queryAll<HTMLSelectElement>('select')[0].value).toBe('str');
    expect(queryAll<HTMLOptionElement>('select option').map((option) => option.value)).toEqual([
      'str', 'int', 'float', 'bool', 'date', 'datetime', 'list', 'dict',
    ]);
    press(query('button.add'));
    expect(query('button.add').textContent).toBe('+ Add Property');
    const second = queryAll<HTMLInputElement>('input')[1];
    expect(second.placeholder).toBe('name');
    typeInto(second, 'l');
    typeInto(second, 'limit');
    choose(queryAll<HTMLSelectElement>('select')[1], 'int');
    expect(readKeyValueRows(task.businessObject)).toEqual([
      { name: 'query', type: 'str' },
      { name: 'limit', type: 'int' },
    ]);
    expect(modeler.updates).toHaveLength(4);
    press(queryAll('button.remove')[0]);
    expect(query<HTMLButtonElement>('button.remove').title).toBe('Remove');
    expect(readKeyValueRows(task.businessObject)).toEqual([{ name: 'limit', type: 'int' }]);
    press(query('button.remove'));
    expect(readKeyValueRows(task.businessObject)).toEqual([]);
    expect(task.businessObject.extensionElements.values).toEqual([]);
  });

  it('read-only: no add or remove buttons, inputs locked', () => {
    editorFor(true);
    expect(document.querySelector('button')).toBeNull();
    expect(query<HTMLInputElement>('input').readOnly).toBe(true);
    expect(query<HTMLSelectElement>('select').disabled).toBe(true);
  });

  it('shows rows but writes nothing without a modeler', () => {
    mounted(KeyValueEditor, { label: 'Parameters', element: null, modeler: null });
    press(query('button.add'));
    expect(queryAll('input')).toHaveLength(1);
  });
});
