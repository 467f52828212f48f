// Import → save → reopen of reference diagrams with damage and hostile
// content: truncation, byte flips, duplicate and illegal ids, dangling
// references, numbers that are not finite, huge and many attributes, deep
// nesting, odd prefixes and characters XML cannot carry. Invariants: every
// open finishes or fails with a message within a bound for its size; after
// a failed open the previous diagram comes back whole (as the window puts
// it back); a saved text is well-formed and reopens to the same model; a
// second save is the first. `?fuzz=N&seed=S` runs N cases from seed S.
import { get } from 'svelte/store';
import { selectionStore } from '../../selection';
import { snapshotModel, treeDifferences } from '../../test-support/model-snapshot';
import { openEditor, type OpenEditor } from '../editor-fixture';
import { referenceDiagrams } from '../fixtures';
import { foreignPlanes } from '../foreign-planes';
import { fuzzCase, type FuzzCase } from '../fuzz/mutations';
import { seededRandom } from '../seeded-random';
import { equal, measurements, test } from '../harness';
import { wellFormed } from '../saved-text';

const query = new URLSearchParams(location.search);
const CASES = Number(query.get('fuzz') ?? 40);
const SEED = Number(query.get('seed') ?? 20261216);

// A second for any file, and a second more per 20 KB: far above what the
// editor takes on a loaded machine, far below a layout that does not end.
const openBoundMs = (text: string) => 1000 + text.length / 20;

const SNAPSHOT = { unordered: ['planeElement'] };
const modelOf = () => snapshotModel(get(selectionStore).modeler.getDefinitions(), SNAPSHOT).tree;

async function timedOpen(editor: OpenEditor, text: string) {
  const start = performance.now();
  const result = await editor.component.importXml(text);
  return { result, ms: performance.now() - start };
}

/** What went wrong with one case, if anything. */
async function check(
  editor: OpenEditor,
  fuzz: FuzzCase,
  previous: string,
): Promise<{ problems: string[]; shown: string; dropped?: boolean }> {
  const problems: string[] = [];
  const { result, ms } = await timedOpen(editor, fuzz.text);
  if (ms > openBoundMs(fuzz.text)) problems.push(`opening took ${Math.round(ms)} ms for ${fuzz.text.length} characters`);
  if (!result.ok) {
    if (!result.error) problems.push('failed without a message');
    // The window shows the diagram from before again.
    const restored = await editor.component.importXml(previous);
    const again: string = await editor.component.getXml();
    if (!restored.ok || again !== previous) problems.push('the previous diagram did not come back whole');
    return { problems, shown: previous };
  }
  let first: string;
  try {
    first = await editor.component.getXml();
    wellFormed(first);
  } catch (error) {
    problems.push(`save: ${error instanceof Error ? error.message : error}`);
    return { problems, shown: previous };
  }
  const saved = modelOf();
  const reopened = await timedOpen(editor, first);
  if (!reopened.result.ok) problems.push(`the saved text does not reopen: ${reopened.result.error}`);
  const lost = treeDifferences(saved, modelOf());
  if (lost.length > 0) problems.push(`reopened to another model: ${lost.slice(0, 3).join(', ')}`);
  const second: string = await editor.component.getXml();
  if (second !== first) problems.push('the second save differs from the first');
  return { problems, shown: second, dropped: Boolean(result.dropped) };
}

// The reference diagrams, and files whose planes hold entries of elements
// they do not own.
const FUZZ_SEEDS = [...referenceDiagrams, ...foreignPlanes];

test('fuzz: damaged and hostile files open or fail within bounds and save well-formed, stable text', async () => {
  const editor = await openEditor();
  const started = performance.now();
  const random = seededRandom(SEED);
  let previous: string = await editor.component.getXml();
  const failures: string[] = [];
  const tally = { opened: 0, failed: 0, dropped: 0 };
  for (let index = 0; index < CASES; index++) {
    const fuzz = fuzzCase(FUZZ_SEEDS, random);
    const before = previous;
    const { problems, shown, dropped } = await check(editor, fuzz, before);
    tally[shown === before ? 'failed' : 'opened']++;
    if (dropped) tally.dropped++;
    previous = shown;
    if (problems.length > 0) failures.push(`case ${index} (${fuzz.seedName}: ${fuzz.mutations.join(', ')}): ${problems.join('; ')}`);
  }
  measurements.fuzz = { seed: SEED, cases: CASES, ...tally, seconds: Math.round((performance.now() - started) / 1000) };
  equal(failures, [], 'failures');
  editor.close();
});
