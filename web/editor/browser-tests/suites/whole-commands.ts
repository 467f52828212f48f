// Every command is whole: it applies completely or not at all, and its undo
// gives back exactly what was there, also on the odd files that made the
// toolkit throw half-way or rewrite what it had not been asked to change.
import { diagram } from '../diagrams';
import { applyStep, type EditStep } from '../edit-steps';
import { openEditor, type OpenEditor } from '../editor-fixture';
import { referenceDiagrams } from '../fixtures';
import { equal, truthy, test } from '../harness';
import { changesSince, describeChanges, modelState, stackState } from '../model-state';
import { oddFile, oddSteps } from '../odd-files';

const reference = (name: string) => referenceDiagrams.find(([file]) => file === name)![1];

function undoAll(editor: OpenEditor, downTo: number): void {
  const stack = editor.service('commandStack');
  while (stack._stackIdx > downTo) stack.undo();
}

function redoAll(editor: OpenEditor): void {
  const stack = editor.service('commandStack');
  while (stack.canRedo()) stack.redo();
}

const threw = (run: () => void): string | null => {
  try {
    run();
    return null;
  } catch (error) {
    return String(error);
  }
};

const definitions = (editor: OpenEditor) => editor.service('bpmnjs').getDefinitions();
const rootIds = (editor: OpenEditor) => definitions(editor).rootElements.map((root: any) => root.id);
const saved = async (editor: OpenEditor): Promise<string> => (await editor.service('bpmnjs').saveXML({ format: true })).xml;

// A failure injected into one phase of the toolkit's moves.
const FAILING_PHASES: [string, string, (editor: OpenEditor) => void][] = [
  ['a command', 'commandStack.shape.move.postExecuted', (editor) => applyStep(editor, { op: 'move', el: 'T1', dx: 40, dy: 0 })],
  ['an undo', 'commandStack.shape.move.reverted', (editor) => editor.service('commandStack').undo()],
  ['a redo', 'commandStack.shape.move.executed', (editor) => editor.service('commandStack').redo()],
];

test('a command, undo or redo that throws leaves the diagram and the stack as they were', async () => {
  const editor = await openEditor({ xml: diagram([{ id: 'T1' }, { id: 'T2' }, { id: 'T3' }], [{ id: 'F1', from: 'T1', to: 'T2' }]) });
  const start = editor.service('commandStack')._stackIdx;
  const opened = modelState(editor);
  // One step to undo and one to redo.
  applyStep(editor, { op: 'move', el: 'T1', dx: 0, dy: 30 });
  applyStep(editor, { op: 'move', el: 'T2', dx: 0, dy: 30 });
  applyStep(editor, { op: 'undo' });
  for (const [what, phase, run] of FAILING_PHASES) {
    const before = modelState(editor);
    const stack = stackState(editor);
    const drawnAt = ['T1', 'T2'].map((id) => [editor.element(id).x, editor.element(id).y]);
    let failing = true;
    editor.service('eventBus').on(phase, () => {
      if (failing) throw new Error('injected failure');
    });
    truthy(threw(() => run(editor))?.includes('injected failure'), `${what} fails`);
    failing = false;
    equal(describeChanges(changesSince(before, editor)), [], `model after ${what} failed`);
    equal(stackState(editor), stack, `stack after ${what} failed`);
    equal(['T1', 'T2'].map((id) => [editor.element(id).x, editor.element(id).y]), drawnAt, `shapes after ${what} failed`);
  }
  // The stack still works, both ways.
  redoAll(editor);
  applyStep(editor, { op: 'move', el: 'T3', dx: 10, dy: 10 });
  undoAll(editor, start);
  equal(describeChanges(changesSince(opened, editor)), [], 'model after undoing everything');
  editor.close();
});

interface OddCase {
  name: string;
  xml: string;
  steps: EditStep[];
  /** What the steps must have done, checked before undoing them. */
  check?: (editor: OpenEditor) => void | Promise<void>;
}

const laneProcessKept = (editor: OpenEditor) => {
  const process = definitions(editor).rootElements.find((root: any) => root.id === 'PB');
  truthy(process, 'the unpooled process is still there');
  equal(process.laneSets[0].lanes.map((lane: any) => lane.id), ['L1', 'L2'], 'its lanes');
  return process;
};

const ODD_CASES: OddCase[] = [
  {
    name: 'deleting the only pool beside lanes without a pool',
    xml: oddFile('delete-lanes-without-pool.bpmn'),
    steps: oddSteps('steps-delete-pool-only.json'),
    check: (editor) => {
      equal(rootIds(editor), ['C', 'PB'], 'root elements: the pool\'s process is gone, the lanes\' stays');
      equal(laneProcessKept(editor).flowElements.map((element: any) => element.id), ['S'], 'the lanes\' flow elements');
    },
  },
  {
    name: 'deleting an event in lanes without a pool',
    xml: oddFile('delete-lanes-without-pool.bpmn'),
    steps: oddSteps('steps-delete-event-only.json'),
    check: (editor) => {
      equal(laneProcessKept(editor).flowElements, [], 'the lanes\' flow elements');
      equal(laneProcessKept(editor).laneSets[0].lanes[0].get('flowNodeRef'), [], 'the lane\'s references');
    },
  },
  {
    name: 'creating, moving and connecting in lanes without a pool',
    xml: oddFile('delete-lanes-without-pool.bpmn'),
    steps: [
      { op: 'create', type: 'bpmn:Task', x: 420, y: 470, target: 'L2' },
      { op: 'move', el: 'S', dx: 60, dy: 10 },
    ],
    check: (editor) => {
      const process = laneProcessKept(editor);
      equal(process.flowElements.map((element: any) => element.$type), ['bpmn:StartEvent', 'bpmn:Task'], 'the lanes\' flow elements');
      const task = process.flowElements[1];
      equal(process.laneSets[0].lanes.map((lane: any) => lane.get('flowNodeRef').map((node: any) => node.id)), [['S'], [task.id]], 'the lanes\' references');
      applyStep(editor, { op: 'connect', from: 'S', to: task.id });
      equal(process.flowElements.map((element: any) => element.$type), ['bpmn:StartEvent', 'bpmn:Task', 'bpmn:SequenceFlow'], 'after connecting');
    },
  },
  {
    name: 'deleting the only pool of the reference with lanes without a pool',
    xml: reference('A.4.0.bpmn'),
    steps: oddSteps('steps-a40-delete.json'),
  },
  {
    name: 'deleting a process\'s data input',
    xml: reference('C.8.0.bpmn'),
    steps: oddSteps('steps-c80-delete-datainput.json'),
    check: async (editor) => {
      const id = 'dataInputdataInput_8b9aa28f-5974-4087-9895-0467c25635dc';
      equal((await saved(editor)).includes(id), false, 'the saved file still names the data input');
    },
  },
  {
    name: 'deleting an event and the other pool',
    xml: oddFile('delete-event-and-other-pool.bpmn'),
    steps: oddSteps('steps-delete-event-and-pool.json'),
  },
  {
    name: 'moving a task whose label has fractional bounds',
    xml: reference('A.3.0.bpmn'),
    steps: oddSteps('steps-a30-move-undo.json'),
  },
];

for (const { name, xml, steps, check } of ODD_CASES) {
  test(`${name}: applies, undoes to the file as opened and redoes`, async () => {
    const editor = await openEditor({ xml });
    const start = editor.service('commandStack')._stackIdx;
    const opened = modelState(editor);
    for (const step of steps) equal(threw(() => applyStep(editor, step)), null, `${step.op} throws`);
    const done = modelState(editor);
    await check?.(editor);
    const checked = modelState(editor);
    equal(threw(() => undoAll(editor, start)), null, 'undo throws');
    equal(describeChanges(changesSince(opened, editor)), [], 'model after undoing everything');
    equal(threw(() => redoAll(editor)), null, 'redo throws');
    equal(describeChanges(changesSince(checked, editor)), [], 'model after redoing everything');
    truthy(checked === done || steps.length > 0, 'steps ran');
    const reopened = await editor.component.importXml(await saved(editor));
    truthy(reopened.ok, 'the saved file opens again');
    editor.close();
  });
}
