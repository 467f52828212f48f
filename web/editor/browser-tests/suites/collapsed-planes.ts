// Collapsing a sub-process moves its content onto a plane of its own; the
// file then holds each shape once, with unique ids, names no element that is
// gone, and reads back to the same text.
import { getDi } from 'bpmn-js/lib/util/ModelUtil';
import { BPMN_DI_NS } from '../../namespace';
import { deepEqual } from '../deep-equal';
import { applyStep, type EditStep } from '../edit-steps';
import { openEditor, type OpenEditor } from '../editor-fixture';
import { referenceDiagrams } from '../fixtures';
import { foreignPlanes } from '../foreign-planes';
import { equal, test } from '../harness';
import { changesSince, describeChanges, modelState } from '../model-state';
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

/** Each diagram entry's id with the id of the plane that holds it. */
function entryPlanes(xml: string): string[] {
  const planes = [...wellFormed(xml).getElementsByTagNameNS(BPMN_DI_NS, 'BPMNPlane')];
  return planes.flatMap((plane) => [...plane.children].map((entry) => `${entry.id} on ${plane.id}`)).sort();
}

/** The first shape by id that is drawn on the plane of a sub-process. */
function drilledShape(editor: OpenEditor): any {
  const onPlane = (element: any) => !element.labelTarget && element.parent?.businessObject?.$instanceOf('bpmn:SubProcess') && !element.parent.parent;
  return editor
    .service('elementRegistry')
    .filter(onPlane)
    .sort((a: any, b: any) => a.id.localeCompare(b.id))[0];
}

// The toolkit moves the entries of what collapsed sub-processes hold onto
// their planes as it opens a file; an entry moved twice took another entry
// out of the file and stayed on two planes.
test('entries on a plane that does not own their elements are each written once, on the plane that held them', async () => {
  // Each file with the number of things its reading leaves out.
  const cases: [string, string, number][] = [
    ['the odd file: a sub-process plane holding the process', oddFile('subprocess-plane-holds-process.bpmn'), 0],
    ...foreignPlanes.map(([name, xml]): [string, string, number] => [name, xml, 0]),
    // The toolkit's shift of a plane it makes to the origin makes every x on
    // it NaN; the file's missing x was then written as the default's text.
    ['one of them without a usable x', foreignPlanes.find(([name]) => name === 'a second plane naming a task')![1].replace('bpmnElement="Inner"><dc:Bounds x="250"', 'bpmnElement="Inner"><dc:Bounds x="NaN"'), 1],
  ];
  const editor = await openEditor();
  const problems: string[] = [];
  for (const [name, xml, leftOut] of cases) {
    const opened = await editor.component.importXml(xml);
    if (!opened.ok || (opened.dropped?.count ?? 0) !== leftOut) problems.push(`${name}: opened ${opened.ok}, dropped ${JSON.stringify(opened.dropped)}`);
    const first: string = await editor.component.getXml();
    problems.push(...textProblems(first).map((problem) => `${name}: ${problem}`));
    if (!deepEqual(entryPlanes(first), entryPlanes(xml))) {
      problems.push(`${name}: wrote ${entryPlanes(first).join(', ')}; the file held ${entryPlanes(xml).join(', ')}`);
    }
    if ((await secondRound(editor, first)) !== first) problems.push(`${name}: the second round writes another text`);
    // A shape drawn on a sub-process's plane moves there and stays on its
    // file's plane; the undo writes the first text again.
    const shape = drilledShape(editor);
    if (!shape) continue;
    editor.service('modeling').moveElements([shape], { x: 30, y: 20 });
    const moved: string = await editor.component.getXml();
    problems.push(...textProblems(moved).map((problem) => `${name}, ${shape.id} moved: ${problem}`));
    if (!deepEqual(entryPlanes(moved), entryPlanes(xml))) problems.push(`${name}, ${shape.id} moved: wrote ${entryPlanes(moved).join(', ')}`);
    editor.service('commandStack').undo();
    if ((await editor.component.getXml()) !== first) problems.push(`${name}, ${shape.id} moved: the undo writes another text`);
  }
  equal(problems, [], 'problems');
  editor.close();
});

// The toolkit takes a sub-process's diagram out when the sub-process is
// deleted or expanded, found by what its plane names; it threw on a plane
// that names nothing, such as one the editor does not show. A collapse of an
// expanded sub-process with a plane of its own made that plane's root again.
// Entries nothing draws stayed behind when their element went.
test('sub-processes collapse and go in files with planes the editor does not show; undoing all gives back the model and its entries', async () => {
  const plane = (name: string) => foreignPlanes.find(([row]) => row === name)![1];
  const cases: [string, EditStep[]][] = [
    ['an expanded sub-process with a plane of its own', [{ op: 'collapse', el: 'A' }, { op: 'delete', els: ['A'] }]],
    ['a second plane naming a task', [{ op: 'delete', els: ['A'] }]],
  ];
  const editor = await openEditor();
  const problems: string[] = [];
  for (const [name, steps] of cases) {
    await editor.component.importXml(plane(name));
    const opened = modelState(editor);
    const first: string = await editor.component.getXml();
    try {
      for (const step of steps) {
        applyStep(editor, step);
        const saved: string = await editor.component.getXml();
        problems.push(...textProblems(saved).map((problem) => `${name}, ${step.op}: ${problem}`));
      }
    } catch (error) {
      problems.push(`${name}: ${error}`);
    }
    const stack = editor.service('commandStack');
    while (stack.canUndo()) stack.undo();
    problems.push(...describeChanges(changesSince(opened, editor)).map((change) => `${name}, undone: ${change}`));
    const last: string = await editor.component.getXml();
    if (!deepEqual(entryPlanes(last), entryPlanes(first))) problems.push(`${name}, undone: wrote ${entryPlanes(last).join(', ')}`);
  }
  equal(problems, [], 'problems');
  editor.close();
});
