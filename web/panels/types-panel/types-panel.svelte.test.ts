// @vitest-environment jsdom
import { flushSync } from 'svelte';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { mounted } from '../../test-support/mounted';
import { loadTypeRegistry, typeRegistry } from '../../kinds';
import { kind } from '../../editor/test-support/kinds';
import { press, query, queryAll, typeInto } from '../fields/test-support/dom';
import { builtInKind } from '../fields/test-support/registry';
import { TypesPanel } from '.';
import TypeRow from './TypeRow.svelte';

beforeAll(async () => {
  vi.spyOn(console, 'info').mockImplementation(() => {});
  await loadTypeRegistry();
});
beforeEach(() => {
  for (const id of typeRegistry.current().disabledIds) typeRegistry.enable(id);
});

// The user's answer to the panel's questions; these cases delete nothing.
const declined = async () => false;

const headers = () => queryAll('.category-header').map((header) => [query('.category-label', header).textContent, query('.count', header).textContent]);
const rows = () => queryAll('.type-row .type-name').map((name) => name.textContent);
const header = (label: string) => queryAll('.category-header').find((item) => item.textContent?.includes(label))!;

describe('TypesPanel', () => {
  it('starts with every category collapsed, showing headers and counts', () => {
    mounted(TypesPanel, { ask: declined });
    flushSync();
    expect(query('.panel-title').textContent).toBe('Types');
    expect(query<HTMLInputElement>('.search-input').placeholder).toBe('Search types...');
    expect(headers()).toEqual([['AI', '5'], ['Business', '7'], ['Product', '6'], ['Software', '9'], ['Workflow', '19']]);
    expect(rows()).toEqual([]);
    expect(query('.create').textContent).toBe('+ Create type');
  });

  it('a search for timer shows the workflow category alone, with 2, still collapsed; opening lists them', () => {
    mounted(TypesPanel, { ask: declined });
    flushSync();
    typeInto(query('.search-input'), 'timer');
    expect(headers()).toEqual([['Workflow', '2']]);
    press(query('.collapse'));
    expect(rows()).toEqual(['Timer', 'Timer Start']);
    typeInto(query('.search-input'), 'zzz');
    expect(query('.types-empty').textContent).toBe('No types match "zzz".');
  });

  it('switches a kind and a whole category, labelled by what a press does', () => {
    mounted(TypesPanel, { ask: declined });
    flushSync();
    const aiSwitch = () => query('[role="switch"]', header('AI'));
    expect(aiSwitch().getAttribute('aria-label')).toBe('Disable all AI types');
    press(query('.collapse', header('AI')));
    const contextSwitch = () => queryAll('.type-row').find((row) => row.textContent?.includes('Context'))!.querySelector('[role="switch"]')!;
    expect(contextSwitch().getAttribute('aria-label')).toBe('Disable Context');
    press(contextSwitch());
    expect(typeRegistry.isEnabled(builtInKind('Context').id)).toBe(false);
    expect(contextSwitch().getAttribute('aria-label')).toBe('Enable Context');
    const handle = queryAll('.type-row .handle').find((item) => item.title.includes('Context'))!;
    expect([handle.title, handle.style.color]).toEqual(['Context (disabled)', 'rgb(203, 213, 225)']);
    press(aiSwitch());
    press(aiSwitch());
    expect(aiSwitch().getAttribute('aria-checked')).toBe('true');
    expect(typeRegistry.isEnabled(builtInKind('Context').id)).toBe(true);
  });

  it('opens one kind\'s details at a time', () => {
    mounted(TypesPanel, { ask: declined });
    flushSync();
    press(query('.collapse', header('Workflow')));
    const details = (name: string) => query(`button[aria-label="Toggle details for ${name}"]`);
    press(details('Task'));
    expect(queryAll('.details .chip').map((chip) => chip.textContent)).toEqual(['v1.0.0', '2 fields']);
    press(details('Timer'));
    expect(queryAll('.details')).toHaveLength(1);
    press(details('Timer'));
    expect(queryAll('.details')).toHaveLength(0);
  });

  it('the kind editor opens from "+ Create type", leaves with the panel and comes back with it', async () => {
    const props = $state({ visible: true, ask: declined });
    mounted(TypesPanel, props);
    flushSync();
    press(query('.create'));
    // The editor's chunk arrives after the press.
    const nameField = () => vi.waitFor(() => query<HTMLInputElement>('#cte-name'));
    typeInto(await nameField(), 'Draft');
    props.visible = false;
    flushSync();
    expect(document.querySelector('[role="dialog"]')).toBeNull();
    props.visible = true;
    flushSync();
    expect((await nameField()).value).toBe('');
    press(query('.cancel'));
    expect(document.querySelector('[role="dialog"]')).toBeNull();
  });
});

describe('TypeRow', () => {
  it('shows kind texts as text, the PRO badge, the step type chip and the user kind\'s actions', () => {
    const onedit = vi.fn();
    const ondelete = vi.fn();
    const untrusted = kind({
      name: '<img src=x onerror="alert(1)">',
      description: '<b>bold</b>',
      category: 'my',
      license: 'paid',
      stepType: 'audit',
      colors: { fill: '#fff', stroke: 'red;background:url(x)' },
      form: [{ key: 'a', label: 'A', type: 'text' }],
    });
    mounted(TypeRow, { kind: untrusted, enabled: true, open: true, ontoggle() {}, ondetails() {}, onpress() {}, onedit, ondelete });
    flushSync();
    expect(document.querySelector('img, b')).toBeNull();
    expect(query('.type-name').textContent).toBe('<img src=x onerror="alert(1)">');
    expect(query('.handle').style.color).toBe('rgb(100, 116, 139)');
    expect(queryAll('.chip').map((chip) => chip.textContent)).toEqual(['v1.0.0', '1 field', 'audit']);
    expect(query('.pro').textContent).toBe('PRO');
    press(query('.edit'));
    press(query('.delete'));
    expect([onedit.mock.calls.length, ondelete.mock.calls.length]).toEqual([1, 1]);
  });
});
