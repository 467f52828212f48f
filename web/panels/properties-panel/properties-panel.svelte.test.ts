// @vitest-environment jsdom
import { flushSync } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { selectionStore } from '../../editor/selection';
import { mounted } from '../../test-support/mounted';
import { loadTypeRegistry, typeRegistry } from '../../kinds';
import { press, query, queryAll, typeInto } from '../fields/test-support/dom';
import { FakeModeler } from '../fields/test-support/fake-modeler';
import { builtInKind } from '../fields/test-support/registry';
import { dirtyFlag } from '../test-support/dirty-flag';
import { PropertiesPanel } from '.';

const page = dirtyFlag();

beforeAll(async () => {
  vi.spyOn(console, 'info').mockImplementation(() => {});
  await loadTypeRegistry();
});

let modeler: FakeModeler;
beforeEach(() => {
  vi.useFakeTimers();
  modeler = new FakeModeler();
  selectionStore.setModeler(modeler);
  for (const id of typeRegistry.current().disabledIds) typeRegistry.enable(id);
});
afterEach(() => {
  selectionStore.setElement(null);
  vi.useRealTimers();
});

function show(element: unknown) {
  selectionStore.setElement(element as never);
  flushSync();
}

const heading = () => queryAll('.panel-heading span').map((span) => span.textContent);
const labels = () => queryAll('.properties-panel label').map((label) => label.textContent);

describe('PropertiesPanel', () => {
  it('draws nothing while hidden and asks for a selection when there is none', () => {
    const props = $state({ visible: false, markDirty: page.markDirty });
    mounted(PropertiesPanel, props);
    flushSync();
    expect(document.querySelector('.properties-panel')).toBeNull();
    props.visible = true;
    flushSync();
    expect(heading()).toEqual(['Properties']);
    expect(query('.panel-message').textContent).toBe('Select an element to edit its properties.');
  });

  it('a plain task: title, its form, the switcher with no active entry; typing commits once', () => {
    mounted(PropertiesPanel, { markDirty: page.markDirty });
    const task = modeler.element('bpmn:Task', { name: 'Draft' });
    show(task);
    expect(heading()).toEqual(['Properties', 'Task']);
    expect(labels()).toEqual(['Name', 'Description']);
    expect(query<HTMLTextAreaElement>('textarea').rows).toBe(6);
    const name = query<HTMLInputElement>('input');
    for (const text of ['R', 'Re', 'Review']) typeInto(name, text);
    vi.advanceTimersByTime(300);
    expect(modeler.updates.map((update) => update.properties)).toEqual([{ name: 'Review', notes: undefined }]);

    press(query('button[title="Change type"]'));
    expect(queryAll('.group-header').map((header) => header.textContent)).toEqual([
      'AI', 'Business', 'Product', 'Software', 'Workflow',
    ]);
    expect(document.querySelector('.switch-entry.active')).toBeNull();
  });

  it('switching the kind rebuilds the form for the new kind and closes the popover', () => {
    mounted(PropertiesPanel, { markDirty: page.markDirty });
    const task = modeler.element('bpmn:Task', { name: 'Gather', stepType: 'tool' });
    show(task);
    press(query('button[title="Change type"]'));
    expect(query('.switch-entry.active').textContent).toContain('Tool');
    const context = queryAll('.switch-entry').find((entry) => entry.textContent?.includes('Context'))!;
    press(context);
    expect(document.querySelector('.switch-popover')).toBeNull();
    expect(get(selectionStore).stepType).toBe('context');
    expect(task.businessObject.stepType).toBe('context');
    expect(heading()).toEqual(['Properties', 'Context']);
    expect(labels()).toEqual(builtInKind('Context').form.filter((field) => field.type !== 'list').map((field) => field.label));
  });

  it('a disabled task kind: the notice and a read-only form; the switcher no longer lists it', () => {
    typeRegistry.disable(builtInKind('Risk').id);
    mounted(PropertiesPanel, { markDirty: page.markDirty });
    show(modeler.element('bpmn:Task', { stepType: 'risk' }));
    expect(query('.read-only-notice').textContent).toBe('Type disabled \u2014 read only');
    expect(queryAll<HTMLInputElement>('input').every((input) => input.readOnly)).toBe(true);
    expect(queryAll<HTMLSelectElement>('select').every((select) => select.disabled)).toBe(true);
    press(query('button[title="Change type"]'));
    expect(queryAll('.switch-entry').map((entry) => entry.textContent)).not.toContain('Risk');
  });

  it('the popover closes on a mouse press outside it', () => {
    mounted(PropertiesPanel, { markDirty: page.markDirty });
    show(modeler.element('bpmn:Task'));
    press(query('button[title="Change type"]'));
    query('.switch-entry').dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    flushSync();
    expect(document.querySelector('.switch-popover')).not.toBeNull();
    document.body.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    flushSync();
    expect(document.querySelector('.switch-popover')).toBeNull();
  });

  it('a connection: the name field, committed to that connection after the selection moved on', () => {
    mounted(PropertiesPanel, { markDirty: page.markDirty });
    const flow = modeler.element('bpmn:SequenceFlow', { name: 'yes' });
    show(flow);
    expect(heading()).toEqual(['Properties', 'Connection']);
    const input = query<HTMLInputElement>('input');
    expect([input.value, input.placeholder]).toEqual(['yes', 'Connection name']);
    typeInto(input, '');
    show(modeler.element('bpmn:Task'));
    vi.advanceTimersByTime(300);
    expect(modeler.updates.map((update) => [update.element.id, update.properties])).toEqual([[flow.id, { name: undefined }]]);
    expect(document.querySelector('button[title="Change type"]')).not.toBeNull();
  });

  it('the diagram root: the diagram form, whose commit marks the document dirty', async () => {
    const { definitions } = await import('../../editor/test-support/moddle').then(async ({ readXml }) =>
      readXml((await import('../../editor/template')).newDiagramXml('Untitled Workflow'), modeler.moddle),
    );
    const root = { id: 'Process_1', type: 'bpmn:Process', businessObject: definitions.rootElements[0] };
    page.isDirty = false;
    mounted(PropertiesPanel, { markDirty: page.markDirty });
    show(root);
    expect(heading()).toEqual(['Properties', 'Diagram']);
    expect(labels()).toEqual(['Name', 'Version', 'Description']);
    const [name, version] = queryAll<HTMLInputElement>('input');
    expect([name.value, version.value, version.placeholder]).toEqual(['Untitled Workflow', '1.0', 'e.g. 1.0']);
    typeInto(name, 'Intake');
    vi.advanceTimersByTime(300);
    expect(definitions.name).toBe('Intake');
    expect(page.isDirty).toBe(true);
    expect(document.querySelector('button[title="Change type"]')).toBeNull();
  });
});

// A diagram opened in the window has its own elements, which may carry the ids
// of the diagram shown before (every new diagram's process is "Process_1").
describe('PropertiesPanel after another diagram is shown', () => {
  async function diagramRoot(name: string, meta: string) {
    const { readXml } = await import('../../editor/test-support/moddle');
    const xml = (await import('../../editor/template')).newDiagramXml(name).replace(/<kiv:workflowMeta[^>]*\/>/, meta);
    const { definitions } = await readXml(xml, modeler.moddle);
    return { id: 'Process_1', type: 'bpmn:Process', businessObject: definitions.rootElements[0], definitions };
  }

  it('the diagram form reads the shown diagram, and a commit of its description keeps its name and version', async () => {
    mounted(PropertiesPanel, { markDirty: page.markDirty });
    show(await diagramRoot('Untitled Workflow', '<kiv:workflowMeta version="1.0" description="" />'));
    expect(query<HTMLInputElement>('input').value).toBe('Untitled Workflow');
    const opened = await diagramRoot('Support triage', '<kiv:workflowMeta version="2.3" description="Routes tickets" />');
    show(opened);
    const [name, version] = queryAll<HTMLInputElement>('input');
    const description = query<HTMLTextAreaElement>('textarea');
    expect([name.value, version.value, description.value]).toEqual(['Support triage', '2.3', 'Routes tickets']);

    typeInto(description, 'Routes tickets to a team');
    vi.advanceTimersByTime(300);
    const meta = opened.businessObject.extensionElements.values[0];
    expect([opened.businessObject.name, opened.definitions.name, meta.version, meta.description]).toEqual([
      'Support triage', 'Support triage', '2.3', 'Routes tickets to a team',
    ]);
    expect(modeler.updates.map((update) => update.element)).toEqual([opened]);
  });

  it.each([
    ['a connection', 'bpmn:SequenceFlow', 'input', ['yes', 'no']],
    ['a task', 'bpmn:Task', 'input', ['Draft', 'Review']],
  ])('%s of the same id shows its own name and commits to itself', (_case, type, css, [before, after]) => {
    mounted(PropertiesPanel, { markDirty: page.markDirty });
    const first = modeler.element(type, { name: before });
    show(first);
    const second = modeler.element(type, { name: after, id: first.id });
    show(second);
    const input = query<HTMLInputElement>(css);
    expect(input.value).toBe(after);
    typeInto(input, `${after}!`);
    vi.advanceTimersByTime(300);
    expect(modeler.updates.map((update) => update.element)).toEqual([second]);
    expect(first.businessObject.name).toBe(before);
  });
});
