// Undo is exact: open a file, make the edits, undo them all and the model is
// the opened one; redo them all and it is the edited one. A save at any point
// changes neither the model nor what can be undone and redone, and right
// after opening there is nothing to undo. An edit the editor refuses leaves
// the model and the history as they were.
import { builtInTypes } from '../../../kinds';
import { diagram, metaWith } from '../diagrams';
import { applyStep, type EditStep } from '../edit-steps';
import { openEditor, type OpenEditor } from '../editor-fixture';
import { equal, test } from '../harness';
import { changesSince, describeChanges, modelState, type ModelState } from '../model-state';
import { oddFile, oddSteps } from '../odd-files';

interface ExactState {
  model: ModelState;
  entries: [string, string][];
}

const exactState = (editor: OpenEditor): ExactState => ({ model: modelState(editor), entries: editor.entries() });

function differences(before: ExactState, editor: OpenEditor): string[] {
  const found = describeChanges(changesSince(before.model, editor));
  const entries = editor.entries();
  if (JSON.stringify(entries) !== JSON.stringify(before.entries)) {
    found.push(`entries ${JSON.stringify(before.entries)} -> ${JSON.stringify(entries)}`);
  }
  return found;
}

const history = (editor: OpenEditor) => {
  const stack = editor.service('commandStack');
  return { canUndo: stack.canUndo(), canRedo: stack.canRedo(), index: stack._stackIdx, length: stack._stack.length };
};

// A step that throws must leave everything as it was before it.
function applyOrRefuse(editor: OpenEditor, step: EditStep, problems: string[], where: string): boolean {
  const before = exactState(editor);
  const stackBefore = history(editor);
  try {
    applyStep(editor, step);
    return true;
  } catch (error) {
    const changed = differences(before, editor);
    if (changed.length > 0) problems.push(`${where}: a refused ${step.op} changed the model: ${changed.join('; ')}`);
    if (JSON.stringify(history(editor)) !== JSON.stringify(stackBefore)) {
      problems.push(`${where}: a refused ${step.op} changed the history ${JSON.stringify(stackBefore)} -> ${JSON.stringify(history(editor))} (${error})`);
    }
    return false;
  }
}

async function saveChangesNothing(editor: OpenEditor, state: ExactState, problems: string[], where: string): Promise<void> {
  const before = history(editor);
  await editor.component.getXml();
  const changed = differences(state, editor);
  if (changed.length > 0) problems.push(`${where}: the save changed the model: ${changed.join('; ')}`);
  if (JSON.stringify(history(editor)) !== JSON.stringify(before)) {
    problems.push(`${where}: the save changed the history ${JSON.stringify(before)} -> ${JSON.stringify(history(editor))}`);
  }
}

/** The problems of one row; none when undo and redo are exact. */
async function exactUndoProblems(editor: OpenEditor, name: string, xml: string, steps: EditStep[]): Promise<string[]> {
  const problems: string[] = [];
  (window as any).__devProgress = [...((window as any).__devProgress ?? []), name];
  const opened = await editor.component.importXml(xml);
  if (!opened.ok) return [`${name}: did not open: ${opened.error}`];
  if (history(editor).canUndo) problems.push(`${name}: something can be undone right after opening`);
  const openedState = exactState(editor);
  let applied = 0;
  for (const step of steps) {
    if (applyOrRefuse(editor, step, problems, name)) applied++;
  }
  const edited = exactState(editor);
  await saveChangesNothing(editor, edited, problems, `${name} after the edits`);
  const stack = editor.service('commandStack');
  let undone = 0;
  // Bounded: an undo that does not step back would otherwise never end.
  const bound = stack._stack.length + 1;
  for (let index = 0; index < bound && stack.canUndo(); index++) {
    stack.undo();
    undone++;
  }
  if (stack.canUndo()) problems.push(`${name}: undo does not reach the start`);
  const afterUndo = differences(openedState, editor);
  if (afterUndo.length > 0) problems.push(`${name}: after undoing everything ${afterUndo.join('; ')}`);
  await saveChangesNothing(editor, openedState, problems, `${name} after undoing everything`);
  for (let index = 0; index < bound && stack.canRedo(); index++) stack.redo();
  const afterRedo = differences(edited, editor);
  if (afterRedo.length > 0) problems.push(`${name}: after redoing everything ${afterRedo.join('; ')}`);
  if (applied > 0 && undone === 0) problems.push(`${name}: ${applied} edits left nothing to undo`);
  return problems;
}

const kindId = (stepType: string) => builtInTypes.find((kind) => kind.bpmnType === 'bpmn:Task' && kind.stepType === stepType)!.id;
const withoutHistorySteps = (steps: EditStep[]) => steps.filter((step) => step.op !== 'undo' && step.op !== 'redo');

// Entries out of step with the tasks: an entry no task uses, a step type
// without an entry, and a description written by hand.
const outOfStep = diagram(
  [
    { id: 'R1', attrs: 'kiv:stepType="rule"' },
    { id: 'C1', attrs: 'kiv:stepType="context"' },
    { id: 'P1' },
  ],
  [],
  metaWith([['rule', 'edited by hand'], ['tool', 'no task uses it']]),
);

const gatewayWithDefault = diagram(
  [{ id: 'G', type: 'exclusiveGateway', attrs: 'default="F2"' }, { id: 'A' }, { id: 'B' }],
  [
    { id: 'F1', from: 'G', to: 'A' },
    { id: 'F2', from: 'G', to: 'B' },
  ],
);

const ROWS: [string, string, EditStep[]][] = [
  ['entries out of step, opened', outOfStep, []],
  ['entries out of step, a new Context task', outOfStep, [{ op: 'create', kind: kindId('context'), parent: 'Process_1', x: 400, y: 400 }]],
  ['entries out of step, the last Rule task deleted', outOfStep, [{ op: 'delete', els: ['R1'] }]],
  ['entries out of step, a kind change', outOfStep, [{ op: 'props', el: 'R1', values: { stepType: 'tool' } }]],
  ['entries out of step, a plain task made a rule', outOfStep, [{ op: 'props', el: 'P1', values: { stepType: 'rule' } }]],
  ['replace in a lane of a process without a pool', oddFile('replace-in-unpooled-lane.bpmn'), oddSteps('replace-in-unpooled-lane.steps.json')],
  ['replace a task that has a data input', oddFile('replace-task-data-input.bpmn'), oddSteps('replace-task-data-input.steps.json')],
  ['paste a labelled task', oddFile('paste-redo-label.bpmn'), oddSteps('paste-redo-label.steps.json')],
  ['a step type set, then saved', oddFile('steptype-save-kills-redo.bpmn'), withoutHistorySteps(oddSteps('steptype-save-kills-redo.steps.json'))],
  ['collapse a sub-process', oddFile('collapse-duplicates-di.bpmn'), oddSteps('collapse-duplicates-di.steps.json')],
  ['create in a sub-process, then collapse it', oddFile('collapse-orphan-di.bpmn'), oddSteps('collapse-orphan-di.steps.json')],
  ['a lane as the target of a move', oddFile('move-target-lane-undo.api-only.bpmn'), oddSteps('move-target-lane-undo.api-only.steps.json')],
  ['replace a gateway that has a default flow', gatewayWithDefault, [{ op: 'replace', el: 'G', to: 'bpmn:InclusiveGateway' }]],
];

test('undo is exact: undo all gives the opened model, redo all the edited one, and saves change neither', async () => {
  const editor = await openEditor();
  const problems: string[] = [];
  for (const [name, xml, steps] of ROWS) {
    try {
      problems.push(...(await exactUndoProblems(editor, name, xml, steps)));
    } catch (error) {
      problems.push(`${name}: ${error}`);
    }
  }
  equal(problems, [], 'problems');
  editor.close();
});

test('a step type set, saved, undone and saved again can still be redone', async () => {
  const editor = await openEditor({ xml: oddFile('steptype-save-kills-redo.bpmn') });
  const stack = editor.service('commandStack');
  equal(stack.canUndo(), false, 'nothing to undo after opening');
  for (const step of withoutHistorySteps(oddSteps('steptype-save-kills-redo.steps.json'))) applyStep(editor, step);
  const saved: string = await editor.component.getXml();
  equal(saved.includes('<kiv:taskTypeEntry stepType="event"'), true, 'the new entry is written');
  stack.undo();
  equal([editor.element('T').businessObject.stepType ?? '', stack.canUndo()], ['', false], 'one undo takes the kind change back');
  equal(editor.entries().map(([stepType]) => stepType), [''], 'and its entry');
  await editor.component.getXml();
  equal(stack.canRedo(), true, 'a save after undoing keeps redo');
  stack.redo();
  equal(editor.entries().map(([stepType]) => stepType), ['event'], 'redo brings the entry back');
  editor.close();
});

// The window's path: select the task, R, the replace menu's entry, Ctrl+Z.
// The canvas's keys are bound to its SVG.
function press(editor: OpenEditor, key: string, modifiers: KeyboardEventInit = {}): void {
  const target = editor.host.querySelector<SVGSVGElement>('.djs-container > svg')!;
  target.focus();
  target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...modifiers }));
}

async function replaceThroughMenu(editor: OpenEditor, id: string, entryId: string): Promise<void> {
  editor.service('selection').select(editor.element(id));
  press(editor, 'r');
  const entry = document.querySelector<HTMLElement>(`.djs-popup [data-id="${entryId}"]`);
  if (!entry) throw new Error(`no menu entry ${entryId}`);
  entry.click();
  await new Promise((resolve) => setTimeout(resolve, 0));
}

test('undo is exact on the window path: R, a menu entry, Ctrl+Z', async () => {
  const editor = await openEditor();
  const problems: string[] = [];
  const rows: [string, string, string, string][] = [
    ['a user task in a lane of a process without a pool', oddFile('replace-usertask-unpooled-lane.ui.bpmn'), 'T', 'replace-with-task'],
    ['a task that has a data input', oddFile('replace-task-data-input.bpmn'), 'T', 'replace-with-script-task'],
  ];
  for (const [name, xml, id, entryId] of rows) {
    await editor.component.importXml(xml);
    const opened = exactState(editor);
    const before = history(editor);
    try {
      await replaceThroughMenu(editor, id, entryId);
    } catch (error) {
      problems.push(`${name}: ${error}`);
      continue;
    }
    if (history(editor).canUndo) press(editor, 'z', { ctrlKey: true });
    const changed = differences(opened, editor);
    if (changed.length > 0) problems.push(`${name}: after Ctrl+Z ${changed.join('; ')}`);
    const after = history(editor);
    if (after.canUndo !== before.canUndo || after.index !== before.index) problems.push(`${name}: history ${JSON.stringify(before)} -> ${JSON.stringify(after)}`);
    document.querySelector<HTMLElement>('.djs-popup')?.remove();
  }
  equal(problems, [], 'problems');
  editor.close();
});
