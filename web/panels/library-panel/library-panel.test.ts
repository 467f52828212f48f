import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import EventBus from 'diagram-js/lib/core/EventBus';
import { diagramWith, flowElements, recordingModeling, registryOf } from '../../editor/test-support/diagrams';
import { createModdle, readXml, writeXml } from '../../editor/test-support/moddle';
import { builtInRegistry } from '../palette-bar/test-support/registry';
import { DescriptionWriters } from './description-writers';
import { buildLibraryEntries, typeCountLine } from './library-entries';
import { PanelRefresh } from './panel-refresh';
import { writeStepTypeDescription } from './step-type-description';

const META = (entries: string) =>
  `<bpmn:extensionElements><kiv:workflowMeta description="" version="1.0">${entries}</kiv:workflowMeta></bpmn:extensionElements>`;

// The editor's services over a real model; the registry holds the process's flow elements.
async function diagram(processContent: string) {
  const moddle = createModdle();
  const { definitions } = await readXml(diagramWith(processContent), moddle);
  const process = definitions.rootElements[0];
  const root = { id: 'Process_1', type: 'bpmn:Process', businessObject: process };
  const modeling = recordingModeling();
  const services: Record<string, unknown> = {
    moddle,
    modeling,
    elementRegistry: registryOf(...flowElements(definitions)),
    canvas: { getRootElements: () => [root], getRootElement: () => root },
  };
  return { source: { getService: <T>(name: string) => services[name] as T }, services, process, definitions, moddle, modeling, root };
}

const tasks = (...stepTypes: (string | null)[]) =>
  stepTypes.map((stepType, index) => `<bpmn:task id="T${index}"${stepType === null ? '' : ` kiv:stepType="${stepType}"`}/>`).join('');

describe('library entries', () => {
  it('count the tasks by step type, with the kind of each, sorted by name', async () => {
    const { registry } = await builtInRegistry();
    const { source } = await diagram(tasks('context', null, 'context', 'context') + '<bpmn:startEvent id="S"/>');
    const entries = buildLibraryEntries(source, registry)!;
    expect(entries.map(({ name, count, icon, stroke }) => [name, count, icon, stroke])).toEqual([
      ['Context', 3, '◎', '#EA580C'],
      ['Task', 1, '□', '#64748b'],
    ]);
    expect(typeCountLine(entries.length)).toBe('2 types in this diagram');
    expect(typeCountLine(1)).toBe('1 type in this diagram');
    expect(entries[0].description).toBe(entries[0].canonicalDescription);
    expect(entries[0].canonicalDescription).toMatch(/^Background knowledge/);
  });

  it("list an unknown step type under the plain Task kind's name and icon, and prefer the diagram's descriptions", async () => {
    const { registry } = await builtInRegistry();
    const { source } = await diagram(
      META('<kiv:taskTypeEntry stepType="rule" description=""/><kiv:taskTypeEntry stepType="rule" description="second"/><kiv:taskTypeEntry stepType="legacy" description="Old steps"/>') +
        tasks('legacy', 'rule'),
    );
    expect(buildLibraryEntries(source, registry)!.map(({ stepType, name, icon, description }) => [stepType, name, icon, description])).toEqual([
      ['rule', 'Rule', '≡', ''],
      ['legacy', 'Task', '□', 'Old steps'],
    ]);
  });

  it('are nothing to build without the registry or canvas', async () => {
    const { registry } = await builtInRegistry();
    expect(buildLibraryEntries(undefined, registry)).toBeNull();
    expect(buildLibraryEntries({ getService: () => undefined }, registry)).toBeNull();
  });
});

describe('writeStepTypeDescription', () => {
  it('sets an existing entry in place and records one update over the same container', async () => {
    const { source, process, modeling, root, definitions } = await diagram(META('<kiv:taskTypeEntry stepType="context" description="old"/>') + tasks('context'));
    const markDirty = vi.fn();
    const container = process.extensionElements;
    expect(writeStepTypeDescription(source, 'context', 'Line one\nand "two" & more', markDirty)).toBe(true);
    expect(modeling.calls).toEqual([{ element: root, properties: { extensionElements: container } }]);
    expect(markDirty).toHaveBeenCalledTimes(1);
    const xml = await writeXml(definitions);
    expect(xml).toContain('<kiv:taskTypeEntry stepType="context" description="Line one&#10;and &#34;two&#34; &#38; more" />');
  });

  it('creates the container, the workflow meta and the entry when missing; an empty text is stored empty', async () => {
    const { source, process, definitions } = await diagram(tasks(null));
    writeStepTypeDescription(source, '', '', () => {});
    const meta = process.extensionElements.values[0];
    expect([meta.$type, meta.defaultModel, meta.version, meta.$parent === process.extensionElements]).toEqual(['kiv:WorkflowMeta', 'gpt-4o', '1.0', true]);
    expect(meta.taskTypeEntries.map((entry: any) => [entry.stepType, entry.description, entry.$parent === meta])).toEqual([['', '', true]]);
    expect(await writeXml(definitions)).toContain('<kiv:taskTypeEntry stepType="" description="" />');
  });

  it('writes nothing without the services it needs', async () => {
    const { services, source, modeling } = await diagram(tasks('context'));
    delete services.modeling;
    expect(writeStepTypeDescription(source, 'context', 'x', () => {})).toBe(false);
    expect(writeStepTypeDescription(undefined, 'context', 'x', () => {})).toBe(false);
    expect(modeling.calls).toEqual([]);
  });
});

describe('DescriptionWriters', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('write each step type 300 ms after its last keystroke, independently, and flush what waits', () => {
    const written: [string, string][] = [];
    const writers = new DescriptionWriters((stepType, text) => written.push([stepType, text]));
    writers.schedule('context', 'a');
    vi.advanceTimersByTime(200);
    writers.schedule('context', 'ab');
    writers.schedule('rule', 'r');
    vi.advanceTimersByTime(299);
    expect([written, writers.pendingText('context')]).toEqual([[], 'ab']);
    vi.advanceTimersByTime(1);
    expect(written).toEqual([['context', 'ab'], ['rule', 'r']]);

    writers.schedule('context', 'abc');
    writers.flushAll();
    vi.advanceTimersByTime(300);
    expect(written.at(-1)).toEqual(['context', 'abc']);
    expect(written).toHaveLength(3);
    expect(writers.pendingText('context')).toBeUndefined();
  });
});

describe('PanelRefresh', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function refreshOver() {
    const eventBus = new EventBus();
    const source = { getService: <T>(name: string) => (name === 'eventBus' ? (eventBus as T) : undefined) };
    const rebuild = vi.fn();
    return { eventBus, source, rebuild, refresh: new PanelRefresh(rebuild) };
  }

  it('rebuilds when shown with a modeler, and 50 ms after the last command or import', () => {
    const { eventBus, source, rebuild, refresh } = refreshOver();
    refresh.update(true, null);
    expect(rebuild).not.toHaveBeenCalled();
    refresh.update(true, source);
    refresh.update(true, source);
    expect(rebuild).toHaveBeenCalledTimes(1);
    eventBus.fire('commandStack.changed');
    vi.advanceTimersByTime(30);
    eventBus.fire('commandStack.changed');
    eventBus.fire('import.done');
    vi.advanceTimersByTime(49);
    expect(rebuild).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(1);
    expect(rebuild).toHaveBeenCalledTimes(2);
    refresh.kindsChanged();
    expect(rebuild).toHaveBeenCalledTimes(3);
  });

  it('does no work while hidden and rebuilds at once when shown again', () => {
    const { eventBus, source, rebuild, refresh } = refreshOver();
    refresh.update(true, source);
    eventBus.fire('commandStack.changed');
    refresh.update(false, source);
    vi.advanceTimersByTime(100);
    eventBus.fire('commandStack.changed');
    refresh.kindsChanged();
    vi.advanceTimersByTime(100);
    expect(rebuild).toHaveBeenCalledTimes(1);
    refresh.update(true, source);
    expect(rebuild).toHaveBeenCalledTimes(2);
    refresh.dispose();
    eventBus.fire('commandStack.changed');
    vi.advanceTimersByTime(100);
    expect(rebuild).toHaveBeenCalledTimes(2);
  });
});
