// Every reference diagram opened in the editor and saved without an edit:
// nothing may change but the product's own additions, and a second round
// writes the first save again. Prints a table of what changed per file.
import { changeTable, compareDocuments, type ModelChange } from '../../test-support/model-changes';
import { openEditor } from '../editor-fixture';
import { referenceDiagrams } from '../fixtures';
import { otherToolsDocuments } from '../other-tools';
import { equal, measurements, test } from '../harness';

async function roundTrips(documents: [string, string][], table: string): Promise<void> {
  const editor = await openEditor();
  const rows: [string, ModelChange[]][] = [];
  const problems: string[] = [];
  for (const [name, text] of documents) {
    const opened = await editor.component.importXml(text);
    if (!opened.ok) {
      problems.push(`${name}: does not open: ${opened.error}`);
      continue;
    }
    const saved: string = await editor.component.getXml();
    const { changes, warningsBefore, warningsAfter } = await compareDocuments(text, saved);
    rows.push([name, changes]);
    if (changes.length > 0) problems.push(`${name}: ${changes.length} changes`);
    if (warningsAfter > warningsBefore) problems.push(`${name}: ${warningsAfter} reader warnings, ${warningsBefore} before`);
    const reopened = await editor.component.importXml(saved);
    if (!reopened.ok) problems.push(`${name}: the saved file does not open: ${reopened.error}`);
    // Writing is stable from the first save on.
    else if ((await editor.component.getXml()) !== saved) problems.push(`${name}: the second save differs from the first`);
  }
  measurements[table] = changeTable(rows);
  equal(problems, [], 'problems');
  editor.close();
}

test('every reference diagram saves unchanged, opens again and warns no more', () =>
  roundTrips(referenceDiagrams, 'roundTrip'));

test('documents in other tools\' ways save unchanged', () => roundTrips(otherToolsDocuments, 'otherTools'));
