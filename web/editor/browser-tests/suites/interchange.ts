import { get } from 'svelte/store';
import { selectionStore } from '../../selection';
import { snapshotModel, treeDifferences } from '../../test-support/model-snapshot';
import { diagram } from '../diagrams';
import { openEditor } from '../editor-fixture';
import { referenceDiagrams } from '../fixtures';
import { equal, measurements, test, truthy } from '../harness';

// Losses on the way through, by file: none are known.
const KNOWN_LOSSES: Record<string, number> = {};

// The toolkit puts the diagram interchange in model order when it saves.
const SNAPSHOT = { unordered: ['planeElement'] };
const definitionsOf = () => snapshotModel(get(selectionStore).modeler.getDefinitions(), SNAPSHOT);

test('every reference diagram imports, exports and imports again without loss', async () => {
  const editor = await openEditor();
  const figures: string[] = [];
  const problems: string[] = [];
  for (const [name, text] of referenceDiagrams) {
    const first = await editor.component.importXml(text);
    if (!first.ok) {
      problems.push(`${name}: ${first.error}`);
      continue;
    }
    const drawn = editor.service('elementRegistry').getAll().length;
    const before = definitionsOf();
    const second = await editor.component.importXml(await editor.component.getXml());
    const after = definitionsOf();
    const redrawn = editor.service('elementRegistry').getAll().length;
    const lost = treeDifferences(before.tree, after.tree);
    if (!second.ok || second.migrated || lost.length !== (KNOWN_LOSSES[name] ?? 0) || drawn !== redrawn) {
      problems.push(`${name}: ok ${second.ok}, migrated ${second.migrated}, drawn ${drawn}/${redrawn}, lost ${lost.slice(0, 3)}`);
    }
    const { elements, attributes, diShapes } = before.counts;
    figures.push(`${name}: ${elements} elements, ${attributes} attributes, ${diShapes} DI shapes and edges, ${drawn} drawn`);
  }
  measurements.interchange = figures;
  equal(problems, [], 'problems');
  editor.close();
});

test('a deleted shape leaves no diagram interchange behind', async () => {
  const editor = await openEditor({ xml: diagram([{ id: 'Kept' }, { id: 'Gone' }]) });
  editor.service('modeling').removeShape(editor.element('Gone'));
  const xml: string = await editor.component.getXml();
  truthy(xml.includes('bpmnElement="Kept"') && !xml.includes('Gone'), 'written diagram');
  editor.close();
});
