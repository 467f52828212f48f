// Import, export and normaliser times for the largest reference diagram and
// a generated diagram of 2,000 tasks; medians, not limits.
import { normalizeWorkflowMeta } from '../../workflow-meta';
import { kindLookupOver } from '../../kind-lookup';
import { builtInTypes } from '../../../kinds';
import { diagram } from '../diagrams';
import { openEditor } from '../editor-fixture';
import { referenceDiagrams } from '../fixtures';
import { measurements, test } from '../harness';

const RUNS = 5;
const STEP_TYPES = ['context', 'rule', 'tool', '', 'skill', 'test', 'persona', 'kpi'];

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function time(work: () => unknown): Promise<number> {
  const start = performance.now();
  await work();
  return performance.now() - start;
}

function generatedDiagram(count: number): string {
  const nodes = Array.from({ length: count }, (_, index) => {
    const stepType = STEP_TYPES[index % STEP_TYPES.length];
    return { id: `Task_${index}`, attrs: `name="Step ${index}"${stepType ? ` kiv:stepType="${stepType}"` : ''}` };
  });
  return diagram(nodes, [], '', 50);
}

test('benchmark', async () => {
  const [largestName, largestText] = [...referenceDiagrams].sort(([, a], [, b]) => b.length - a.length)[0];
  const subjects: [string, string][] = [
    [`${largestName} (${Math.round(largestText.length / 1024)} KiB)`, largestText],
    ['2,000 generated tasks', generatedDiagram(2000)],
  ];
  const editor = await openEditor();
  const results: Record<string, Record<string, number>> = {};
  for (const [label, text] of subjects) {
    const importTimes: number[] = [];
    const exportTimes: number[] = [];
    const normaliseTimes: number[] = [];
    for (let run = 0; run < RUNS; run++) {
      importTimes.push(await time(() => editor.component.importXml(text)));
      exportTimes.push(await time(() => editor.component.getXml()));
      const root = editor.service('canvas').getRootElements()[0];
      const kinds = kindLookupOver(builtInTypes);
      // Timed with work to do: every entry has to be found and added again.
      const meta = root.businessObject.extensionElements.values.find((value: any) => value.$type === 'kiv:WorkflowMeta');
      meta.taskTypeEntries.splice(0);
      normaliseTimes.push(
        await time(() =>
          normalizeWorkflowMeta(root.businessObject, editor.service('moddle'), editor.service('elementRegistry'), kinds),
        ),
      );
    }
    results[label] = {
      importMs: Math.round(median(importTimes)),
      exportMs: Math.round(median(exportTimes)),
      normaliseMs: Number(median(normaliseTimes).toFixed(2)),
      elements: editor.service('elementRegistry').getAll().length,
    };
  }
  measurements.benchmark = { runs: RUNS, engine: navigator.userAgent, ...results };
  editor.close();
});
