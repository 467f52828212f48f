import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { newDiagramXml } from '../../editor/template';
import { readXml, writeXml } from '../../editor/test-support/moddle';
import { createPendingEdits } from '../pending-edits';
import { FakeModeler } from '../fields/test-support/fake-modeler';
import { DiagramMetaForm, readMetaTexts } from '.';

describe('diagram-level form', () => {
  let modeler: FakeModeler;
  beforeEach(() => {
    vi.useFakeTimers();
    modeler = new FakeModeler();
  });
  afterEach(() => vi.useRealTimers());

  async function diagram(xml = newDiagramXml('Untitled Workflow')) {
    const { definitions } = await readXml(xml, modeler.moddle);
    const process = definitions.rootElements[0];
    const root = { id: process.id, type: 'bpmn:Process', businessObject: process };
    const texts = readMetaTexts(process);
    const markDirty = vi.fn();
    const form = new DiagramMetaForm({ element: root, modeler, texts, markDirty, edits: createPendingEdits() });
    return { definitions, process, root, texts, form, markDirty };
  }

  const withMeta = (meta: string) =>
    newDiagramXml('Flow').replace(/<kiv:workflowMeta[^>]*\/>|<kiv:workflowMeta[\s\S]*?<\/kiv:workflowMeta>/, meta);

  it('shows a new diagram as "Untitled Workflow", version "1.0", no description', async () => {
    const { texts } = await diagram();
    expect(texts).toEqual({ name: 'Untitled Workflow', version: '1.0', description: '' });
  });

  it('writes the name through one command and onto the definitions, the rest directly, and marks the document dirty', async () => {
    const { definitions, process, texts, form, markDirty } = await diagram();
    texts.name = 'Intake';
    form.changed('name');
    vi.advanceTimersByTime(299);
    expect(modeler.updates).toHaveLength(0);
    vi.advanceTimersByTime(1);
    expect(modeler.updates.map((update) => update.properties)).toEqual([{ name: 'Intake' }]);
    expect(definitions.name).toBe('Intake');
    expect(markDirty).toHaveBeenCalledOnce();
    const xml = await writeXml(definitions, modeler.moddle);
    expect(xml).toMatch(/<bpmn:definitions [^>]*name="Intake"/);
    expect(xml).toMatch(/<bpmn:process id="Process_1" name="Intake"/);
    expect(readMetaTexts(process).version).toBe('1.0');
  });

  it('editing only the description writes the name unchanged and the version as shown', async () => {
    const { process, texts, form } = await diagram(withMeta('<kiv:workflowMeta description="old" />'));
    expect(texts.version).toBe('1.0');
    texts.description = 'Triage incoming requests';
    form.changed('description');
    vi.runAllTimers();
    expect(modeler.updates.map((update) => update.properties)).toEqual([{ name: 'Flow' }]);
    expect(readMetaTexts(process)).toEqual({ name: 'Flow', version: '1.0', description: 'Triage incoming requests' });
  });

  it('clearing the name writes an empty name, and an emptied version stays empty', async () => {
    const { definitions, process, texts, form } = await diagram();
    texts.name = '';
    texts.version = '';
    form.changed('name');
    form.changed('version');
    vi.runAllTimers();
    expect([process.name, definitions.name, readMetaTexts(process).version]).toEqual(['', '', '']);
  });

  it('creates a record with only description and version when the diagram has none', async () => {
    const { process, texts, form } = await diagram(withMeta(''));
    texts.description = 'Goal';
    form.changed('description');
    vi.runAllTimers();
    const values = process.extensionElements.values;
    expect(values.map((value: any) => value.$type)).toEqual(['kiv:WorkflowMeta']);
    expect(values[0].$parent).toBe(process.extensionElements);
    expect([values[0].description, values[0].version, values[0].defaultModel]).toEqual(['Goal', '1.0', undefined]);
  });

  it('an undo of the name reaches the form and is not written back by the next commit', async () => {
    const { process, texts, form } = await diagram();
    const stop = form.watch();
    texts.name = 'Renamed';
    form.changed('name');
    vi.runAllTimers();
    texts.description = 'Typed';
    form.changed('description');
    modeler.undo();
    expect([texts.name, texts.description]).toEqual(['Untitled Workflow', 'Typed']);
    vi.runAllTimers();
    expect([process.name, readMetaTexts(process).description]).toEqual(['Untitled Workflow', 'Typed']);
    stop();
  });

  it('writes nothing without a modeler', async () => {
    const { process, texts } = await diagram();
    const markDirty = vi.fn();
    const form = new DiagramMetaForm({ element: { id: 'P', businessObject: process }, modeler: null, texts, markDirty, edits: createPendingEdits() });
    texts.name = 'X';
    form.changed('name');
    vi.runAllTimers();
    expect([process.name, markDirty.mock.calls.length]).toEqual(['Untitled Workflow', 0]);
  });
});
