import { builtInTypes } from '../../../kinds';
import { newDiagramXml } from '../../template';
import { diagram, metaWith } from '../diagrams';
import { openEditor, type OpenEditor } from '../editor-fixture';
import { equal, nextTurn, test, truthy } from '../harness';

const description = (stepType: string | undefined) =>
  builtInTypes.find((kind) => kind.bpmnType === 'bpmn:Task' && kind.stepType === stepType && !kind.eventDefinitionType)!.description;

function addTask(editor: OpenEditor, stepType: string, x: number) {
  const bo = editor.service('bpmnFactory').create('bpmn:Task', { stepType });
  const shape = editor.service('elementFactory').createShape({ type: 'bpmn:Task', businessObject: bo });
  return editor.service('modeling').createShape(shape, { x, y: 400 }, editor.service('canvas').getRootElement());
}

// Undoable steps: a command and the commands it runs share one id.
const stackDepth = (editor: OpenEditor) =>
  new Set(editor.service('commandStack')._stack.map((action: { id: number }) => action.id)).size;

test('the new-diagram template imports without a change', async () => {
  const editor = await openEditor();
  const result = await editor.component.importXml(newDiagramXml('Untitled Workflow'));
  equal(result, { migrated: false, ok: true }, 'import result');
  equal(stackDepth(editor), 0, 'command stack');
  editor.close();
});

test('importing a file whose entries are out of step brings them in step and leaves nothing to undo', async () => {
  const editor = await openEditor();
  editor.markClean();
  const xml = diagram([
    { id: 'C1', attrs: 'kiv:stepType="context"' },
    { id: 'P1' },
    { id: 'C2', attrs: 'kiv:stepType="context"' },
  ]);
  equal(await editor.component.importXml(xml), { migrated: true, ok: true }, 'import result');
  const expected = [['context', description('context')], ['', description(undefined)]];
  equal(editor.entries(), expected, 'entries');
  equal(stackDepth(editor), 0, 'command stack');
  equal(editor.service('commandStack').canUndo(), false, 'nothing to undo');
  editor.close();
});

test('a text that is not XML keeps the previous diagram and reports the failure', async () => {
  const editor = await openEditor({ xml: diagram([{ id: 'Kept' }]) });
  const originalError = console.error;
  const logged: unknown[][] = [];
  console.error = (...args: unknown[]) => logged.push(args);
  try {
    const result = await editor.component.importXml('this is not a diagram');
    equal([result.ok, result.migrated], [false, false], 'import result');
  } finally {
    console.error = originalError;
  }
  equal(logged[0]?.[0], 'Failed to import XML:', 'console');
  truthy(editor.element('Kept'), 'previous diagram');
  editor.close();
});

test('a new Context task adds its entry in the step of its creation; a second one adds nothing', async () => {
  const editor = await openEditor();
  editor.markClean();
  addTask(editor, 'context', 200);
  equal(editor.entries(), [['context', description('context')]], 'entries');
  truthy(editor.isDirty(), 'dirty');
  await nextTurn();
  equal(stackDepth(editor), 1, 'creation with its entry');
  addTask(editor, 'context', 400);
  await nextTurn();
  equal(editor.entries().length, 1, 'entries after the second');
  equal(stackDepth(editor), 2, 'only the second creation');
  editor.component.undo();
  editor.component.undo();
  await nextTurn();
  equal(editor.entries(), [], 'both creations undone');
  editor.close();
});

test('deleting the last Rule task drops its entry in the same step; one undo brings both back, one redo takes both', async () => {
  const editor = await openEditor({
    xml: diagram([{ id: 'R1', attrs: 'kiv:stepType="rule"' }, { id: 'T1', attrs: 'kiv:stepType="tool"' }], [], metaWith([['rule', 'edited by hand'], ['tool', 'mine']])),
  });
  const commandStack = editor.service('commandStack');
  // What the import left for later has run before a user can act.
  await nextTurn();
  editor.service('modeling').removeShape(editor.element('R1'));
  equal(editor.entries(), [['tool', 'mine']], 'after delete');
  await nextTurn();
  equal(stackDepth(editor), 1, 'one step');
  editor.component.undo();
  await nextTurn();
  truthy(editor.element('R1'), 'task back');
  equal(editor.entries(), [['rule', 'edited by hand'], ['tool', 'mine']], 'entry back as it was');
  equal(commandStack.canUndo(), false, 'nothing left to undo');
  editor.component.redo();
  await nextTurn();
  equal(editor.element('R1'), undefined, 'task gone again');
  equal(editor.entries(), [['tool', 'mine']], 'after redo');
  equal(commandStack.canRedo(), false, 'redo used up');
  equal(stackDepth(editor), 1, 'still one step');
  editor.close();
});

test('a kind change brings its entries in step in its own step; a save changes neither entries nor history', async () => {
  const editor = await openEditor({ xml: diagram([{ id: 'T1', attrs: 'kiv:stepType="rule"' }]) });
  const commandStack = editor.service('commandStack');
  editor.service('modeling').updateProperties(editor.element('T1'), { stepType: 'tool' });
  equal(editor.entries().map(([stepType]) => stepType), ['tool'], 'after the change');
  equal(stackDepth(editor), 1, 'one step');
  const xml = await editor.component.getXml();
  truthy(xml.includes('<kiv:taskTypeEntry stepType="tool"'), 'written');
  equal(stackDepth(editor), 1, 'the save adds no step');
  editor.component.undo();
  equal(editor.entries(), [['rule', description('rule')]], 'undo brings the old entry back');
  await editor.component.getXml();
  truthy(commandStack.canRedo(), 'a save after the undo keeps redo');
  editor.component.redo();
  equal(editor.entries().map(([stepType]) => stepType), ['tool'], 'after redo');
  editor.close();
});
