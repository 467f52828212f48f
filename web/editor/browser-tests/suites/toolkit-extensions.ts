import { builtInTypes } from '../../../kinds';
import { createTypeRegistry } from '../../../kinds/registry';
import { MemoryStorage } from '../../../kinds/test-support/memory-storage';
import type { TypeDefinition } from '../../../kinds/types';
import { kindLookupOver, registeredKinds } from '../../kind-lookup';
import { FileFormatModdle } from '../../moddle';
import ToolkitServicesModule from '../../toolkit-services';
import { diagram } from '../diagrams';
import { openEditor } from '../editor-fixture';
import { equal, test, truthy } from '../harness';

const kindNamed = (name: string) => builtInTypes.find((kind) => kind.name === name)!;

function rgb(hex: string): string {
  const value = parseInt(hex.slice(1), 16);
  return `rgb(${value >> 16}, ${(value >> 8) & 255}, ${value & 255})`;
}

function drawnLook(gfx: SVGElement) {
  const visual = gfx.querySelector('.djs-visual')!;
  const rect = visual.querySelector('rect')!;
  const icons = visual.querySelectorAll('[data-kiv-icon]');
  const labels = visual.querySelectorAll('[data-kiv-label]');
  const describe = (node: Element | undefined) => {
    if (!node) return null;
    const style = getComputedStyle(node);
    return {
      text: node.textContent,
      x: node.getAttribute('x'),
      y: node.getAttribute('y'),
      fontSize: style.fontSize,
      fill: style.fill,
      pointerEvents: style.pointerEvents,
    };
  };
  const outline = getComputedStyle(rect);
  return {
    fill: outline.fill,
    stroke: outline.stroke,
    strokeWidth: outline.strokeWidth,
    icons: icons.length,
    labels: labels.length,
    icon: describe(icons[0]),
    label: describe(labels[0]),
  };
}

const TASKS = diagram([
  { id: 'Context_1', attrs: 'name="Gather" kiv:stepType="context"' },
  { id: 'Plain_1', attrs: 'name="Plain"' },
  { id: 'Gone_1', attrs: 'kiv:stepType="no-such-kind"' },
  { id: 'User_1', type: 'userTask', attrs: 'kiv:stepType="context"' },
  { id: 'Painted_1', attrs: 'kiv:stepType="context"' },
]).replace('bpmnElement="Painted_1"', 'bpmnElement="Painted_1" bioc:fill="#ff0000" bioc:stroke="#00ff00"');

test('the palette offers no entries', async () => {
  const editor = await openEditor();
  equal(Object.keys(editor.service('palette').getEntries()), [], 'palette entries');
  editor.close();
});

test('a content task is drawn in its kind colours with icon and kind name', async () => {
  const editor = await openEditor({ xml: TASKS });
  const context = kindNamed('Context');
  const caption = { fill: 'rgb(148, 163, 184)', pointerEvents: 'none' };
  const look = drawnLook(editor.gfx('Context_1'));
  equal(look, {
    fill: rgb(context.colors.fill),
    stroke: rgb(context.colors.stroke),
    strokeWidth: '2px',
    icons: 1,
    labels: 1,
    icon: { text: context.icon, x: '7', y: '17', fontSize: '12px', ...caption },
    label: { text: 'Context', x: '21', y: '17', fontSize: '10px', ...caption },
  }, 'Context task');
  // Colours from the diagram interchange give way to the kind's.
  const painted = drawnLook(editor.gfx('Painted_1'));
  equal([painted.fill, painted.stroke], [rgb(context.colors.fill), rgb(context.colors.stroke)], 'painted task');
  editor.close();
});

test('plain tasks and unknown step types take the Task kind, other task types no kind', async () => {
  const editor = await openEditor({ xml: TASKS });
  const task = kindNamed('Task');
  for (const id of ['Plain_1', 'Gone_1']) {
    const look = drawnLook(editor.gfx(id));
    equal([look.fill, look.stroke, look.icon?.text, look.label?.text], [rgb(task.colors.fill), rgb(task.colors.stroke), task.icon, 'Task'], id);
  }
  const user = drawnLook(editor.gfx('User_1'));
  equal([user.icons, user.labels], [0, 0], 'user task captions');
  editor.close();
});

test('without kinds a task is drawn in the fallback look', async () => {
  const editor = await openEditor({ xml: TASKS, kinds: () => kindLookupOver([]) });
  const look = drawnLook(editor.gfx('Context_1'));
  equal([look.fill, look.stroke, look.icon?.text, look.label?.text], ['rgb(248, 250, 252)', 'rgb(100, 116, 139)', '\u25A1', 'Task'], 'fallback');
  editor.close();
});

test('a redrawn task keeps exactly one icon and one kind name, and shows a kind change', async () => {
  const editor = await openEditor({ xml: TASKS });
  const modeling = editor.service('modeling');
  modeling.updateProperties(editor.element('Context_1'), { name: 'Renamed' });
  modeling.updateProperties(editor.element('Context_1'), { stepType: 'rule' });
  const look = drawnLook(editor.gfx('Context_1'));
  equal([look.icons, look.labels, look.label?.text, look.fill], [1, 1, 'Rule', rgb(kindNamed('Rule').colors.fill)], 'after redraw');
  editor.close();
});

// Every element's drawing, by id, and how often each was drawn since.
function watchDrawing(editor: Awaited<ReturnType<typeof openEditor>>) {
  const draws = new Map<string, number>();
  editor.service('eventBus').on(['render.shape', 'render.connection'], 5000, (event: any) => {
    draws.set(event.element.id, (draws.get(event.element.id) ?? 0) + 1);
  });
  // Arrow markers take a new random id at every drawing.
  const visual = (id: string) => editor.gfx(id).querySelector('.djs-visual')!.innerHTML.replace(/marker-[a-z0-9]+/g, 'marker');
  const drawings = () =>
    Object.fromEntries(
      editor.service('elementRegistry').getAll().filter((element: any) => element.parent)
        .map((element: any) => element.id).sort().map((id: string) => [id, visual(id)]),
    );
  return { draws, drawings };
}

test('a kind entered, edited or removed in the registry redraws the tasks that show it at once, as no edit', async () => {
  const registry = createTypeRegistry({ verify: async () => true, storage: () => new MemoryStorage({}), logError: () => undefined });
  await registry.registerAll(builtInTypes);
  const editor = await openEditor({
    xml: diagram([{ id: 'Mine_1', attrs: 'kiv:stepType="mine"' }, { id: 'Mine_2', attrs: 'kiv:stepType="mine"' }, { id: 'Context_1', attrs: 'kiv:stepType="context"' }]),
    kinds: registeredKinds(registry),
  });
  editor.markClean();
  const stack = editor.service('commandStack');
  const steps = stack._stackIdx;
  const { draws } = watchDrawing(editor);
  const mine: TypeDefinition = {
    ...kindNamed('Task'), id: 'mine', name: 'Mine', category: 'my', stepType: 'mine', icon: 'M', colors: { fill: '#FFEEAA', stroke: '#AA5500' },
  };
  const shown = (id: string) => {
    const look = drawnLook(editor.gfx(id));
    return [look.fill, look.stroke, look.icon?.text, look.label?.text, look.icons, look.labels];
  };
  const task = kindNamed('Task');
  const plainTask = [rgb(task.colors.fill), rgb(task.colors.stroke), task.icon, 'Task', 1, 1];
  equal(shown('Mine_1'), plainTask, 'before the kind is entered');

  await registry.registerUserType(mine);
  equal(shown('Mine_2'), [rgb('#FFEEAA'), rgb('#AA5500'), 'M', 'Mine', 1, 1], 'entered');
  // An edit takes the kind out and enters the new definition.
  registry.unregisterUserType(mine.id);
  await registry.registerUserType({ ...mine, name: 'Mine 2', colors: { fill: '#CCFFCC', stroke: '#006600' } });
  equal(shown('Mine_1'), [rgb('#CCFFCC'), rgb('#006600'), 'M', 'Mine 2', 1, 1], 'edited');
  registry.unregisterUserType(mine.id);
  equal(shown('Mine_2'), plainTask, 'removed');
  // Switching a kind off changes no drawing.
  registry.disable(kindNamed('Context').id);

  equal([draws.get('Mine_1'), draws.get('Mine_2'), draws.get('Context_1') ?? 0], [4, 4, 0], 'draws per task');
  equal([stack._stackIdx, editor.isDirty()], [steps, false], 'no step, no change');
  editor.close();
});

test('an import puts the captions in once the fit has read the extent, each task drawn as a redraw draws it', async () => {
  const editor = await openEditor();
  const captionsIn = () => editor.host.querySelectorAll('[data-kiv-icon], [data-kiv-label]').length;
  const tasks = Array.from({ length: 40 }, (_, index) => ({
    id: `Task_${index}`,
    attrs: `name="Step ${index}"${index % 2 ? ' kiv:stepType="rule"' : ''}`,
  }));
  const atViewChange: number[] = [];
  // Before the renderer's own listener: what the fit's reading of the extent laid out.
  // (A listener that answers a value stops the event.)
  editor.service('eventBus').on('canvas.viewbox.changing', 2000, () => {
    atViewChange.push(captionsIn());
  });
  const result = await editor.component.importXml(diagram(tasks, [], '', 50));
  truthy(result.ok, 'imported');
  equal(atViewChange[0], 0, 'captions in the document when the view first changes');
  equal(captionsIn(), 2 * tasks.length, 'captions once the import has resolved');
  const visual = (id: string) => editor.gfx(id).querySelector('.djs-visual')!;
  const shapes = (id: string) => [...visual(id).children].map((node) => `${node.tagName}${node.getAttribute('data-kiv-icon') ? ' icon' : ''}${node.getAttribute('data-kiv-label') ? ' name' : ''}`);
  equal(shapes('Task_1'), ['rect', 'text', 'text icon', 'text name'], 'a task\'s drawing in order');
  for (const id of ['Task_0', 'Task_1', 'Task_39']) {
    const imported = visual(id).innerHTML;
    editor.service('graphicsFactory').update('shape', editor.element(id), editor.gfx(id));
    equal(visual(id).innerHTML, imported, `${id} drawn again`);
  }
  editor.close();
});

test('undo and redo draw each element they bring back once, as it was drawn before', async () => {
  const editor = await openEditor({
    xml: diagram(
      [{ id: 'Context_1', attrs: 'name="Gather" kiv:stepType="context"' }, { id: 'Plain_1', attrs: 'name="Plain"' }, { id: 'End_1', type: 'endEvent' }],
      [{ id: 'Flow_1', from: 'Context_1', to: 'Plain_1' }, { id: 'Flow_2', from: 'Plain_1', to: 'End_1' }],
    ),
  });
  const { draws, drawings } = watchDrawing(editor);
  const before = drawings();
  const stack = editor.service('commandStack');
  editor.service('modeling').removeElements(['Context_1', 'Plain_1', 'End_1'].map((id) => editor.element(id)));
  equal(Object.keys(drawings()), [], 'drawn after the removal');
  for (const [step, run] of [['undo', () => stack.undo()], ['redo and undo', () => (stack.redo(), draws.clear(), stack.undo())]] as const) {
    draws.clear();
    run();
    equal(drawings(), before, `drawings after ${step}`);
    equal([...draws.values()].filter((count) => count !== 1), [], `elements drawn more than once by ${step}`);
    equal(draws.size, Object.keys(before).length, `elements drawn by ${step}`);
  }
  // A redo that brings a shape back with a changed name draws the name.
  editor.service('modeling').updateProperties(editor.element('Plain_1'), { name: 'Renamed' });
  stack.undo();
  draws.clear();
  stack.redo();
  truthy(editor.gfx('Plain_1').textContent?.includes('Renamed'), 'renamed task after redo');
  equal([...draws.values()].filter((count) => count !== 1), [], 'elements drawn more than once by a redo');
  editor.close();
});

test('a change of many elements leaves every element in its place in the document, drawn as it is now', async () => {
  const nodes = [
    { id: 'Start_1', type: 'startEvent', attrs: 'name="Begin"' },
    ...Array.from({ length: 12 }, (_, index) => ({ id: `Task_${index}`, attrs: `name="Step ${index}"${index % 3 ? ' kiv:stepType="rule"' : ''}` })),
    { id: 'End_1', type: 'endEvent', attrs: 'name="Done"' },
  ];
  const flows = nodes.slice(1).map((node, index) => ({ id: `Flow_${index}`, from: nodes[index].id, to: node.id }));
  const editor = await openEditor({ xml: diagram(nodes, flows, '', 5) });
  const { drawings } = watchDrawing(editor);
  const registry = editor.service('elementRegistry');
  const stack = editor.service('commandStack');
  const inDocumentOrder = () => [...editor.host.querySelectorAll('.djs-element')].map((gfx) => gfx.getAttribute('data-element-id'));
  // The toolkit keeps each parent's graphics in the order of its children.
  const inModelOrder = (parent: any = editor.service('canvas').getRootElement()): string[] =>
    (parent.children ?? []).flatMap((child: any) => [child.id, ...inModelOrder(child)]);
  // What each element looks like drawn afresh from what it is now.
  const drawnAfresh = () => {
    const elements = registry.getAll().filter((each: any) => each.parent);
    const state = () => ({ drawings: drawings(), places: elements.map((each: any) => registry.getGraphics(each).getAttribute('transform')) });
    const shown = state();
    for (const element of elements) {
      editor.service('graphicsFactory').update(element.waypoints ? 'connection' : 'shape', element, registry.getGraphics(element));
    }
    return { shown, afresh: state() };
  };
  // An expanded subprocess holds its children's graphics after its own.
  const modeling = editor.service('modeling');
  const root = editor.service('canvas').getRootElement();
  const sub = modeling.createShape({ type: 'bpmn:SubProcess', isExpanded: true }, { x: 600, y: 700 }, root);
  modeling.createShape({ type: 'bpmn:Task' }, { x: 600, y: 700 }, sub);
  stack.clear();
  equal(inDocumentOrder(), inModelOrder(), 'elements in document order as imported');
  const imported = drawings();
  const shapes = () => registry.filter((element: any) => element.parent && !element.waypoints && element.type !== 'label');
  const steps: [string, () => unknown][] = [
    ['move all', () => modeling.moveElements(shapes(), { x: 40, y: 0 })],
    ['undo the move', () => stack.undo()],
    ['remove all', () => modeling.removeElements(shapes())],
    ['undo the removal', () => stack.undo()],
    ['redo and undo', () => (stack.redo(), stack.undo())],
  ];
  for (const [step, run] of steps) {
    run();
    const { shown, afresh } = drawnAfresh();
    if (step === 'remove all') {
      equal(inDocumentOrder(), [], 'in the document after the removal');
      continue;
    }
    equal(inDocumentOrder(), inModelOrder(), `elements in document order after ${step}`);
    equal(shown, afresh, `drawn as they are now after ${step}`);
    if (step !== 'move all') equal(shown.drawings, imported, `drawings after ${step}`);
  }
  // A listener that fails in the middle of a change: everything is back in
  // the document before the next frame.
  let failed = false;
  editor.service('eventBus').on('elements.changed', 1500, () => {
    if (!failed) {
      failed = true;
      throw new Error('a listener that fails');
    }
  });
  try {
    modeling.moveElements(shapes(), { x: 40, y: 0 });
  } catch {
    // the command stack reports the failure; the drawing is what is checked
  }
  await Promise.resolve();
  equal(inDocumentOrder(), inModelOrder(), 'elements in document order after a failing listener');
  editor.close();
});

// Whether the engine asked the page's own server for the path.
const fetched = (path: string) => performance.getEntriesByType('resource').some((entry) => entry.name.includes(path));

test('a kind colour outside the colour format draws in the fallback colour and fetches nothing', async () => {
  const paint = (name: string) => `url(${location.origin}/${name}.svg#p)`;
  const odd = {
    ...kindNamed('Context'),
    stepType: 'odd',
    colors: { fill: paint('kiv-kind-fill'), stroke: `${paint('kiv-kind-stroke')};stroke:red` },
  };
  const editor = await openEditor({
    xml: diagram([{ id: 'Odd_1', attrs: 'kiv:stepType="odd"' }]),
    kinds: () => kindLookupOver([odd]),
  });
  const look = drawnLook(editor.gfx('Odd_1'));
  equal([look.fill, look.stroke, look.label?.text], ['rgb(248, 250, 252)', 'rgb(100, 116, 139)', 'Context'], 'odd kind');
  // The resource list does show a fetch of the page's own server.
  await fetch(`${location.origin}/kiv-fetch-probe`).catch(() => undefined);
  // Its entry is listed once the response is in; a minute at most.
  const listedBy = Date.now() + 60_000;
  while (!fetched('kiv-fetch-probe') && Date.now() < listedBy) await new Promise((resolve) => setTimeout(resolve, 10));
  equal([fetched('kiv-fetch-probe'), fetched('kiv-kind-fill'), fetched('kiv-kind-stroke')], [true, false, false], 'fetched');
  editor.close();
});

const PAD_DIAGRAM = diagram(
  [
    { id: 'Start', type: 'startEvent' },
    { id: 'Task', type: 'task' },
    { id: 'Sub', type: 'subProcess' },
    { id: 'Xor', type: 'exclusiveGateway' },
    { id: 'Throw', type: 'intermediateThrowEvent' },
    { id: 'Catch', type: 'intermediateCatchEvent', content: '<bpmn:timerEventDefinition />' },
    { id: 'End', type: 'endEvent' },
    { id: 'User', type: 'userTask' },
    { id: 'And', type: 'parallelGateway' },
  ],
  [{ id: 'Flow', from: 'Start', to: 'Task' }],
);

test('the context pad is trimmed and regrouped by element type', async () => {
  const editor = await openEditor({ xml: PAD_DIAGRAM });
  const pad = editor.service('contextPad');
  const five = ['append.end-event', 'append.append-task', 'append.text-annotation', 'connect', 'delete'];
  const expected: Record<string, string[]> = {
    Start: five, Task: five, Sub: five, Xor: five, Throw: five, Catch: five,
    End: ['append.text-annotation', 'connect', 'delete'],
    Flow: ['append.text-annotation', 'delete'],
  };
  for (const [id, ids] of Object.entries(expected)) {
    const entries = pad.getEntries(editor.element(id));
    equal(Object.keys(entries), ids, `${id} entries`);
    equal([...new Set(Object.values(entries).map((entry: any) => entry.group))], ['model'], `${id} groups`);
  }
  for (const id of ['User', 'And']) {
    const entries = Object.keys(pad.getEntries(editor.element(id)));
    truthy(entries.includes('replace') && entries.includes('append.gateway'), `${id} keeps the toolkit pad: ${entries}`);
  }
  editor.close();
});

test('tasks resize down to 20 by 20, start events not at all', async () => {
  const editor = await openEditor({ xml: PAD_DIAGRAM });
  const rules = editor.service('rules');
  const allowed = (id: string, width?: number, height?: number) =>
    rules.allowed('shape.resize', {
      shape: editor.element(id),
      newBounds: width === undefined ? undefined : { x: 0, y: 0, width, height },
    });
  equal(
    [allowed('Task'), allowed('Task', 20, 20), allowed('Task', 19, 20), allowed('Task', 20, 19), allowed('User', 40, 40), allowed('Start', 40, 40)],
    [true, true, false, false, true, false],
    'resize answers',
  );
  editor.close();
});

test('the toolkit watermark stays visible and uncovered', async () => {
  const editor = await openEditor();
  const mark = editor.host.querySelector('.bjs-powered-by') as HTMLElement;
  truthy(mark, 'watermark link');
  const box = mark.getBoundingClientRect();
  truthy(box.width > 0 && box.height > 0, 'watermark size');
  const top = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
  truthy(top && mark.contains(top), 'watermark on top');
  editor.close();
});

test('a removal lays no overlay box into the page for what it removes, and takes out the boxes it had', async () => {
  const nodes = Array.from({ length: 6 }, (_, index) => ({ id: `Task_${index}`, attrs: `name="Step ${index}"` }));
  const editor = await openEditor({ xml: diagram(nodes, [{ id: 'Flow_1', from: 'Task_0', to: 'Task_1' }], '', 3) });
  const overlays = editor.service('overlays');
  const modeling = editor.service('modeling');
  const layer = editor.host.querySelector('.djs-overlay-container')!;
  const boxes = () => layer.querySelectorAll('.djs-overlays').length;
  const mark = (id: string) => overlays.add(id, { position: { top: 0, left: 0 }, html: '<div class="kiv-test-mark">!</div>' });
  const marked = mark('Task_1');
  equal(boxes(), 1, 'boxes before the removal');

  const laidIn = new MutationObserver(() => undefined);
  laidIn.observe(layer, { childList: true });
  modeling.removeElements(editor.service('elementRegistry').filter((element: any) => element.type === 'bpmn:Task'));
  const added = laidIn.takeRecords().reduce((count, record) => count + record.addedNodes.length, 0);
  laidIn.disconnect();
  equal(added, 0, 'boxes laid into the page while removing six tasks and a flow');
  // The overlays forget a removed element's overlays: asked by id, they answer undefined.
  equal([boxes(), overlays.get(marked)], [0, undefined], 'boxes and the overlay after the removal');

  editor.service('commandStack').undo();
  mark('Task_2');
  equal(boxes(), 1, 'boxes after the undo and a new overlay');
  editor.close();
});

test('each toolkit service the editor changes is the one class registered under its name, and the metamodel the file format\'s', async () => {
  const editor = await openEditor();
  const classes: [string, unknown][] = [
    ...Object.entries(ToolkitServicesModule as Record<string, unknown[]>).map(([name, [, Service]]): [string, unknown] => [name, Service]),
    ['moddle', FileFormatModdle],
  ];
  const others = classes
    .filter(([name, Service]) => Object.getPrototypeOf(editor.service(name)) !== (Service as { prototype: object }).prototype)
    .map(([name]) => name);
  editor.close();
  equal(others, [], 'services of another class');
});
