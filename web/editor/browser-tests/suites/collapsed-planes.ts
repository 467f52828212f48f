// Collapsing a sub-process moves its content onto a plane of its own; the
// file then holds each shape once, with unique ids, names no element that is
// gone, and reads back to the same text.
import { getDi } from 'bpmn-js/lib/util/ModelUtil';
import { applyStep } from '../edit-steps';
import { openEditor, type OpenEditor } from '../editor-fixture';
import { referenceDiagrams } from '../fixtures';
import { equal, test } from '../harness';
import { oddFile, oddSteps } from '../odd-files';
import { wellFormed } from '../saved-text';

function textProblems(xml: string): string[] {
  const document = wellFormed(xml);
  const problems: string[] = [];
  const ids = new Map<string, number>();
  for (const element of document.querySelectorAll('[id]')) ids.set(element.id, (ids.get(element.id) ?? 0) + 1);
  for (const [id, count] of ids) if (count > 1) problems.push(`id ${id} ${count} times`);
  for (const entry of document.querySelectorAll('[bpmnElement]')) {
    const named = entry.getAttribute('bpmnElement')!;
    if (!ids.has(named)) problems.push(`${entry.id} shows ${named}, which is not in the file`);
  }
  return problems;
}

async function secondRound(editor: OpenEditor, first: string): Promise<string> {
  await editor.component.importXml(first);
  return editor.component.getXml();
}

test('a collapse writes each shape once and names nothing that is gone; the next round writes the same text', async () => {
  const editor = await openEditor();
  const problems: string[] = [];
  const cases: [string, string, boolean][] = [
    ['collapse-duplicates-di.bpmn', 'collapse-duplicates-di.steps.json', false],
    ['collapse-orphan-di.bpmn', 'collapse-orphan-di.steps.json', false],
    ['collapse-orphan-di.bpmn', 'collapse-orphan-di.steps.json', true],
  ];
  for (const [file, steps, undoAll] of cases) {
    const name = `${file}${undoAll ? ', undone' : ''}`;
    await editor.component.importXml(oddFile(file));
    for (const step of oddSteps(steps)) applyStep(editor, step);
    const stack = editor.service('commandStack');
    if (undoAll) while (stack.canUndo()) stack.undo();
    const first: string = await editor.component.getXml();
    problems.push(...textProblems(first).map((problem) => `${name}: ${problem}`));
    if ((await secondRound(editor, first)) !== first) problems.push(`${name}: the second round writes another text`);
  }
  equal(problems, [], 'problems');
  editor.close();
});

// The toolkit moves the content of a sub-process back before the sub-process
// itself, so what a sub-process inside it held stayed on the removed plane.
test('undoing the collapse of a sub-process that holds another leaves every shape on a plane of the diagram', async () => {
  const xml = referenceDiagrams.find(([name]) => name === 'C.6.0.bpmn')![1];
  const editor = await openEditor({ xml });
  applyStep(editor, { op: 'collapse', el: '_c38139c7-a2d1-47c7-b75a-19e14c7212c8' });
  editor.service('commandStack').undo();
  const planes = new Set(editor.service('bpmnjs').getDefinitions().diagrams.map((diagram: any) => diagram.plane));
  const astray = editor
    .service('elementRegistry')
    .filter((element: any) => !element.labelTarget && element.parent)
    .filter((element: any) => !planes.has(getDi(element)?.$parent))
    .map((element: any) => element.id);
  equal(astray, [], 'shapes off the diagram');
  editor.close();
});
