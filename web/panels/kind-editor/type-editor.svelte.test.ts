// @vitest-environment jsdom
import { flushSync, mount, tick, unmount } from 'svelte';
import { describe, expect, it, vi } from 'vitest';
import { mounted } from '../../test-support/mounted';
import { SigningError } from '../../kinds/signing-client';
import { sampleKind } from '../../kinds/test-support/signer';
import type { TypeDefinition } from '../../kinds/types';
import { press, query, queryAll, typeInto } from '../fields/test-support/dom';
import type { KindSaving } from '.';
import TypeEditor from './TypeEditor.svelte';

function savingWith(sign: KindSaving['sign']) {
  const stored: TypeDefinition[] = [];
  const saving: KindSaving = {
    sign,
    verify: async () => true,
    addUserType: (definition) => void stored.push(definition),
    updateUserType: (definition) => void stored.push(definition),
    unregisterUserType: () => {},
    registerUserType: async () => {},
    newId: () => '0c5d2f9e-0000-4000-8000-000000000000',
  };
  return { saving, stored };
}

function open(existing: TypeDefinition | null, sign: KindSaving['sign'] = async () => 'sig') {
  const onclose = vi.fn();
  const { saving, stored } = savingWith(sign);
  mounted(TypeEditor, { existing, onclose, saving });
  flushSync();
  return { onclose, stored };
}

const settle = async () => {
  for (let i = 0; i < 5; i++) await tick();
  flushSync();
};

describe('TypeEditor', () => {
  it('a new kind: the empty form, the derived step type as placeholder, no field focused', () => {
    open(null);
    expect(query('[role="dialog"]').getAttribute('aria-label')).toBe('Create custom type');
    expect(query('h2').textContent).toBe('Create Type');
    expect(query('.save').textContent).toBe('Create type');
    const ids = ['cte-name', 'cte-desc', 'cte-icon', 'cte-fill', 'cte-stroke', 'cte-bpmn', 'cte-step'];
    expect(ids.map((id) => document.getElementById(id)?.tagName)).toEqual(['INPUT', 'TEXTAREA', 'INPUT', 'INPUT', 'INPUT', 'SELECT', 'INPUT']);
    expect(queryAll<HTMLOptionElement>('#cte-bpmn option').map((option) => option.textContent)).toEqual([
      'Task', 'Sub-Process', 'Start Event', 'End Event', 'Intermediate Catch Event', 'Intermediate Throw Event', 'Exclusive Gateway', 'Parallel Gateway',
    ]);
    expect(query('.colour-text').textContent).toBe('#F3F4F6');
    expect(query('.no-fields').textContent).toBe('No properties defined. Elements of this type will only have a name.');
    const step = query<HTMLInputElement>('#cte-step');
    expect(step.placeholder).toBe('my-custom-type');
    typeInto(query('#cte-name'), 'Code Review');
    expect(step.placeholder).toBe('code-review');
    expect(document.activeElement).toBe(document.body);
  });

  it('fields: add up to 20, move and remove; the 20th hides "+ Add field"', () => {
    open(null);
    const addButton = () => document.querySelector<HTMLButtonElement>('.add-field');
    for (let i = 0; i < 3; i++) press(addButton()!);
    const keys = () => queryAll<HTMLInputElement>('.field-row input[placeholder="key"]');
    keys().forEach((input, i) => typeInto(input, `k${i}`));
    expect(queryAll<HTMLButtonElement>('.field-row button[title="Move up"]').map((button) => button.disabled)).toEqual([true, false, false]);
    press(queryAll('.field-row button[title="Move down"]')[0]);
    expect(keys().map((input) => input.value)).toEqual(['k1', 'k0', 'k2']);
    press(queryAll('.field-row button[title="Remove field"]')[2]);
    expect(query('.fields-header .label').textContent).toBe('Properties (2/20)');
    for (let i = 0; i < 18; i++) press(addButton()!);
    expect(query('.fields-header .label').textContent).toBe('Properties (20/20)');
    expect(addButton()).toBeNull();
  });

  it('shows a validation failure with Retry and saves nothing', async () => {
    const { stored } = open(null);
    press(query('.save'));
    await settle();
    expect(query('.error-message').textContent).toBe('Name is required.');
    expect(query('.retry').textContent).toBe('Retry');
    expect(stored).toEqual([]);
  });

  it('while signing: busy, buttons disabled; a refusal lists its details and Retry saves again', async () => {
    let answer: (value: string) => void = () => {};
    let calls = 0;
    const sign = () => {
      calls++;
      if (calls === 1) return Promise.reject(new SigningError('Refused', { status: 422, details: ['too long', 'bad icon'] }));
      return new Promise<string>((resolve) => (answer = resolve));
    };
    const { onclose, stored } = open(null, sign);
    typeInto(query('#cte-name'), 'Review');
    press(query('.save'));
    await settle();
    expect(query('.error-message').textContent).toBe('Refused');
    expect(queryAll('.error-details li').map((item) => item.textContent)).toEqual(['too long', 'bad icon']);
    press(query('.retry'));
    await settle();
    expect(query('.save').textContent).toBe('Signing type…');
    expect([query<HTMLButtonElement>('.save').disabled, query<HTMLButtonElement>('.cancel').disabled]).toEqual([true, true]);
    expect(document.querySelector('.error-box')).toBeNull();
    answer('sig');
    await settle();
    expect(onclose).toHaveBeenCalledOnce();
    expect(stored.map((definition) => [definition.name, definition.stepType, definition.signature])).toEqual([['Review', 'review', 'sig']]);
  });

  it('editing: the kind\'s values, "Edit Type" and "Save changes"; Escape, Cancel and ✕ close without saving', () => {
    const { onclose, stored } = open(sampleKind());
    expect(query('[role="dialog"]').getAttribute('aria-label')).toBe('Edit custom type');
    expect([query('h2').textContent, query('.save').textContent]).toEqual(['Edit Type', 'Save changes']);
    expect([query<HTMLInputElement>('#cte-name').value, query<HTMLInputElement>('#cte-step').value]).toEqual(['Review', 'review']);
    expect(queryAll('.field-row')).toHaveLength(2);
    query('#cte-name').dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    press(query('.cancel'));
    press(query('button[aria-label="Close"]'));
    expect(onclose).toHaveBeenCalledTimes(3);
    expect(stored).toEqual([]);
  });

  it('holds a picked colour as lower-case hexadecimal', () => {
    open(null);
    const fill = query<HTMLInputElement>('#cte-fill');
    fill.value = '#AABBCC';
    fill.dispatchEvent(new Event('input', { bubbles: true }));
    flushSync();
    expect(query('.colour-text').textContent).toBe('#aabbcc');
  });
});

describe('TypeEditor closed while signing', () => {
  it('stores the kind when the answer comes and does not close a dialog opened since', async () => {
    let answer: (value: string) => void = () => {};
    const onclose = vi.fn();
    const { saving, stored } = savingWith(() => new Promise<string>((resolve) => (answer = resolve)));
    const component = mount(TypeEditor, { target: document.body, props: { existing: null, onclose, saving } });
    flushSync();
    typeInto(query('#cte-name'), 'Late');
    press(query('.save'));
    void unmount(component);
    answer('sig');
    await settle();
    expect(stored.map((definition) => definition.name)).toEqual(['Late']);
    expect(onclose).not.toHaveBeenCalled();
  });
});
