import EventBus from 'diagram-js/lib/core/EventBus';
import { describe, expect, it, vi } from 'vitest';
import { kindLookupOver } from '../kind-lookup';
import { diagramWith, flowElements, registryOf } from '../test-support/diagrams';
import { TEST_KINDS } from '../test-support/kinds';
import { createModdle, readXml } from '../test-support/moddle';
import { EditorSession, IMPORT_FAILURE_MESSAGE, type SessionModeler } from './editor-session';
import { ERROR_EXCERPT_LIMIT } from './error-excerpt';

// A modeler whose services are fakes around a real event bus and model.
async function fakeEditor(processContent = '') {
  const moddle = createModdle();
  const { definitions } = await readXml(diagramWith(processContent), moddle);
  const process = definitions.rootElements[0];
  const processRoot = { id: 'Process_1', type: 'bpmn:Process', businessObject: process };
  const subProcessPlane = { id: 'Sub_plane', type: 'bpmn:SubProcess', businessObject: moddle.create('bpmn:SubProcess') };
  const eventBus = new EventBus();
  const state = { canvasRoot: processRoot as any, selected: [] as any[] };
  const registry = registryOf(...flowElements(definitions));
  const services: Record<string, any> = {
    eventBus,
    moddle,
    elementRegistry: registry,
    canvas: {
      getRootElement: () => state.canvasRoot,
      getRootElements: () => [processRoot, subProcessPlane],
      zoom: vi.fn(),
    },
    selection: { get: () => state.selected },
    commandStack: { undo: vi.fn(), redo: vi.fn() },
    zoomScroll: { zoom: vi.fn() },
  };
  // Only what the session calls: the toolkit's overloads are not faked.
  const modeler = {
    get: (name: string, strict = true) => {
      if (name in services) return services[name];
      if (strict) throw new Error(`No provider for "${name}"`);
      return null;
    },
    importXML: vi.fn(async (xml: string) => {
      if (!xml.startsWith('<')) throw new Error('unparsable content');
    }),
    saveXML: vi.fn(async () => ({ xml: '<saved/>' })),
    destroy: vi.fn(),
  } as unknown as SessionModeler;
  const hooks = {
    selection: { setElement: vi.fn(), setStepType: vi.fn(), setModeler: vi.fn() },
    markDirty: vi.fn(),
    kinds: () => kindLookupOver(TEST_KINDS),
    logError: vi.fn(),
  };
  const host = { querySelector: () => null } as unknown as ParentNode;
  const session = new EditorSession(modeler, host, hooks);
  const entries = () =>
    process.extensionElements?.values[0]?.taskTypeEntries?.map((entry: any) => entry.stepType);
  return { session, services, modeler, hooks, state, process, processRoot, subProcessPlane, entries, moddle };
}

describe('EditorSession', () => {
  it('publishes its modeler and follows selection and command-stack changes', async () => {
    const { session, services, hooks, state, processRoot, modeler } = await fakeEditor();
    expect(hooks.selection.setModeler).toHaveBeenCalledWith(modeler);
    const task = { type: 'bpmn:Task', businessObject: { stepType: 'rule' } };
    services.eventBus.fire('selection.changed', { newSelection: [task, processRoot] });
    services.eventBus.fire('selection.changed', { newSelection: [] });
    expect(hooks.selection.setElement.mock.calls).toEqual([[task], [processRoot]]);

    state.selected = [task];
    services.eventBus.fire('commandStack.changed', {});
    state.selected = [];
    services.eventBus.fire('commandStack.changed', {});
    expect(hooks.selection.setStepType.mock.calls).toEqual([['rule'], ['']]);
    expect(hooks.markDirty).toHaveBeenCalledTimes(2);
    session.destroy();
  });

  it('imports, fits and normalises, answering whether entries changed', async () => {
    const { session, services, entries } = await fakeEditor('<bpmn:task id="T1" kiv:stepType="context" />');
    expect(await session.importXml('<definitions/>')).toEqual({ migrated: true, ok: true });
    expect(services.canvas.zoom).toHaveBeenCalledWith('fit-viewport', 'auto');
    expect(entries()).toEqual(['context']);
    expect(await session.importXml('<definitions/>')).toEqual({ migrated: false, ok: true });
  });

  it('logs a failed import and says so', async () => {
    const { session, hooks } = await fakeEditor();
    const result = await session.importXml('not xml');
    expect(result).toEqual({ migrated: false, ok: false, error: 'unparsable content' });
    expect(hooks.logError).toHaveBeenCalledWith(IMPORT_FAILURE_MESSAGE, expect.any(Error));
  });

  it('logs and answers a short excerpt of an error that quotes megabytes of the file', async () => {
    const { session, hooks, modeler } = await fakeEditor();
    const leading = 'Lorem ipsum dolor sit amet. '.repeat(750_000);
    vi.mocked(modeler.importXML).mockRejectedValueOnce(new Error(`unparsable content ${leading} detected\n\tline: 0\n\tcolumn: 0`));
    const result = await session.importXml(leading);
    const excerpt = `unparsable content ${leading}`.slice(0, ERROR_EXCERPT_LIMIT) + '\u2026';
    expect(result).toEqual({ migrated: false, ok: false, error: excerpt });
    expect(hooks.logError).toHaveBeenCalledWith(IMPORT_FAILURE_MESSAGE, excerpt);
  });

  it('normalises before it serialises', async () => {
    const { session, modeler, entries } = await fakeEditor('<bpmn:task id="T1" />');
    expect(await session.getXml()).toBe('<saved/>');
    expect(entries()).toEqual(['']);
    expect(modeler.saveXML).toHaveBeenCalledWith({ format: true });
  });

  it('zooms one step with the top-left corner fixed and passes the rest through', async () => {
    const { session, services } = await fakeEditor();
    session.zoomIn();
    session.zoomOut();
    expect(services.zoomScroll.zoom.mock.calls).toEqual([
      [0.3, { x: 0, y: 0 }],
      [-0.3, { x: 0, y: 0 }],
    ]);
    session.undo();
    session.redo();
    expect(services.commandStack.undo).toHaveBeenCalledOnce();
    expect(services.commandStack.redo).toHaveBeenCalledOnce();
    expect(session.getService('canvas')).toBe(services.canvas);
    expect(session.getService('noSuchService')).toBeUndefined();
  });
});
