// Random edit sequences on the reference diagrams, the odd files and
// documents in other tools' ways: no step throws, the command stack stays
// consistent after each, undoing everything gives back the model as it was
// opened (the step-type entries too), and redoing everything gives back the
// edited one. A fixed set of seeds runs here, with the replays of runs that
// once went wrong; `?editFuzz=N` runs N seeds per document instead, from
// `?editFuzzFrom=S` on (1000 by default).
import { nextStep } from '../edit-fuzz';
import { seededRandom } from '../seeded-random';
import { openEditor } from '../editor-fixture';
import { referenceDiagrams } from '../fixtures';
import { foreignPlanes } from '../foreign-planes';
import { foreignShapes } from '../foreign-shapes';
import { equal, measurements, nextTurn, test } from '../harness';
import { changesSince, describeChanges, modelState, stackState } from '../model-state';
import { oddDiagrams } from '../odd-files';
import { otherToolsDocuments } from '../other-tools';

const STEPS = 25;
const CI_SEEDS = [1, 2];
// Sequences of long runs that once went wrong, replayed with the fixed seeds.
const REPLAYS: [string, number][] = [
  // A flow laid out by one move, then moved with its pool: its undo put back
  // bends the layout shared with the flow before.
  ['C.7.0.bpmn', 1030],
];
const requested = Number(new URLSearchParams(location.search).get('editFuzz'));
const longRun = requested > 0;
const firstSeed = Number(new URLSearchParams(location.search).get('editFuzzFrom') ?? 1000);
const seeds = longRun ? Array.from({ length: requested }, (_, index) => firstSeed + index) : CI_SEEDS;

// Files that do not open as a diagram are the reader's concern, not the editor's.
const documents: [string, string][] = [...referenceDiagrams, ...oddDiagrams, ...foreignShapes, ...foreignPlanes, ...otherToolsDocuments];

function stackProblem(state: ReturnType<typeof stackState>): string | null {
  if (state.running !== 0) return `${state.running} actions left running`;
  if (state.index < -1 || state.index >= state.length) return `index ${state.index} outside a stack of ${state.length}`;
  return null;
}

test('random edit sequences never throw, keep the stack whole, undo to the opened model and redo to the edited one', async () => {
  const began = performance.now();
  const editor = await openEditor();
  const problems: string[] = [];
  let steps = 0;
  const runs = documents.flatMap(([name, xml]) => seeds.map((seed): [string, string, number] => [name, xml, seed]));
  if (!longRun) for (const [name, seed] of REPLAYS) runs.push([name, documents.find(([file]) => file === name)![1], seed]);
  for (const [name, xml, seed] of runs) {
    const opened = await editor.component.importXml(xml);
    if (!opened.ok) continue;
    const stack = editor.service('commandStack');
    const start = stack._stackIdx;
    const before = modelState(editor);
    const beforeEntries = JSON.stringify(editor.entries());
    const random = seededRandom(seed);
    const where = `${name} seed ${seed}`;
    let broken = false;
    for (let index = 0; index < STEPS && !broken; index++) {
      const step = nextStep(editor, random, start);
      if (!step) continue;
      steps++;
      try {
        step.run();
      } catch (error) {
        problems.push(`${where} step ${index} ${step.op} ${step.what}: ${error}`);
        broken = true;
      }
      const wrong = stackProblem(stackState(editor));
      if (wrong) {
        problems.push(`${where} step ${index} ${step.op}: ${wrong}`);
        broken = true;
      }
      // The step-type upkeep runs on a timer after a shape comes or goes.
      await nextTurn();
    }
    const edited = modelState(editor);
    const editedEntries = JSON.stringify(editor.entries());
    const editedIndex = stack._stackIdx;
    try {
      while (stack._stackIdx > start) stack.undo();
    } catch (error) {
      problems.push(`${where}: undoing everything throws ${error}`);
      continue;
    }
    const changes = describeChanges(changesSince(before, editor));
    if (JSON.stringify(editor.entries()) !== beforeEntries) changes.push(`entries ${beforeEntries} -> ${JSON.stringify(editor.entries())}`);
    if (changes.length > 0) problems.push(`${where}: after undoing everything ${changes.join('; ')}`);
    try {
      // Each redo takes a command with the commands it ran: bounded by the stack's length.
      for (let index = 0; index < stack._stack.length && stack._stackIdx < editedIndex && stack.canRedo(); index++) stack.redo();
    } catch (error) {
      problems.push(`${where}: redoing everything throws ${error}`);
      continue;
    }
    const redone = describeChanges(changesSince(edited, editor));
    if (JSON.stringify(editor.entries()) !== editedEntries) redone.push(`entries ${editedEntries} -> ${JSON.stringify(editor.entries())}`);
    if (redone.length > 0) problems.push(`${where}: after redoing everything ${redone.join('; ')}`);
  }
  measurements.editFuzz = { documents: documents.length, seeds: seeds.length, steps, seconds: Math.round((performance.now() - began) / 100) / 10 };
  if (problems.length > 0) measurements.editFuzzProblems = problems;
  editor.close();
  equal(problems, [], 'problems');
});
