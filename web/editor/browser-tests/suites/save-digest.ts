// Writes what every document saves to, for comparing two builds of the
// editor byte for byte: the first save after opening, a second save, a save
// after moving one shape and a save after undoing that move. Runs only when
// the runner asks for it (`--save-digest FILE`); it records, it does not judge.
import { diagram, metaWith } from '../diagrams';
import { openEditor, type OpenEditor } from '../editor-fixture';
import { referenceDiagrams } from '../fixtures';
import { foreignShapes } from '../foreign-shapes';
import { measurements, test } from '../harness';
import { oddDiagrams } from '../odd-files';
import { otherToolsDocuments } from '../other-tools';
import { seededRandom } from '../seeded-random';

// Documents of the shapes the engine suites build with `diagram`.
const builtDocuments: [string, string][] = [
  [
    'built: entries out of step',
    diagram(
      [
        { id: 'R1', attrs: 'kiv:stepType="rule"' },
        { id: 'C1', attrs: 'kiv:stepType="context"' },
        { id: 'P1' },
      ],
      [],
      metaWith([['rule', 'edited by hand'], ['tool', 'no task uses it']]),
    ),
  ],
  [
    'built: a gateway with a default flow',
    diagram(
      [{ id: 'G', type: 'exclusiveGateway', attrs: 'default="F2"' }, { id: 'A' }, { id: 'B' }],
      [
        { id: 'F1', from: 'G', to: 'A' },
        { id: 'F2', from: 'G', to: 'B' },
      ],
    ),
  ],
  [
    'built: 120 tasks of every step type in a chain',
    diagram(
      Array.from({ length: 120 }, (_, index) => {
        const stepType = ['context', 'rule', 'tool', '', 'skill', 'test', 'persona', 'kpi'][index % 8];
        return { id: `Task_${index}`, attrs: `name="Step ${index}"${stepType ? ` kiv:stepType="${stepType}"` : ''}` };
      }),
      Array.from({ length: 119 }, (_, index) => ({ id: `Flow_${index}`, from: `Task_${index}`, to: `Task_${index + 1}` })),
      '',
      12,
    ),
  ],
];

export const SAVE_DIGEST_CASE = 'save digest of every document';

async function digest(text: string): Promise<string> {
  const bytes = new TextEncoder().encode(text);
  const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return `${bytes.length}:${Array.from(hash, (byte) => byte.toString(16).padStart(2, '0')).join('')}`;
}

// The shape to move: the first activity by id, else the first shape by id
// that is neither a root, a label nor a connection.
function shapeToMove(editor: OpenEditor): any {
  const canvas = editor.service('canvas');
  const roots = new Set(canvas.getRootElements());
  const shapes = editor
    .service('elementRegistry')
    .filter((element: any) => !roots.has(element) && !element.waypoints && element.type !== 'label' && element.parent)
    .sort((a: any, b: any) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  return shapes.find((shape: any) => shape.businessObject?.$instanceOf?.('bpmn:Activity')) ?? shapes[0];
}

async function saves(editor: OpenEditor, text: string): Promise<string[]> {
  const opened = await editor.component.importXml(text);
  if (!opened.ok) return [`does not open: ${opened.error}`];
  const columns = [await digest(await editor.component.getXml()), await digest(await editor.component.getXml())];
  const shape = shapeToMove(editor);
  if (!shape) return [...columns, 'no shape', '-'];
  try {
    editor.service('modeling').moveElements([shape], { x: 13, y: 7 }, shape.parent);
    columns.push(`${shape.id} ${await digest(await editor.component.getXml())}`);
    editor.service('commandStack').undo();
    columns.push(await digest(await editor.component.getXml()));
  } catch (error) {
    columns.push(`${shape.id} throws ${error instanceof Error ? error.message : String(error)}`);
  }
  return columns;
}

test(SAVE_DIGEST_CASE, async () => {
  const editor = await openEditor();
  const documents: [string, string, string][] = [
    ...referenceDiagrams.map(([name, text]): [string, string, string] => ['reference', name, text]),
    ...oddDiagrams.map(([name, text]): [string, string, string] => ['odd file', name, text]),
    ...otherToolsDocuments.map(([name, text]): [string, string, string] => ['other tools', name, text]),
    ...foreignShapes.map(([name, text]): [string, string, string] => ['foreign shapes', name, text]),
    ...builtDocuments.map(([name, text]): [string, string, string] => ['built', name, text]),
  ];
  const lines: string[] = [];
  const random = Math.random;
  const seedOf = (label: string) => [...label].reduce((hash, c) => Math.imul(hash ^ c.charCodeAt(0), 16777619), 2166136261);
  for (const [group, name, text] of documents) {
    let columns: string[];
    // The ids an edit makes are drawn at random: a seed from the document's
    // name makes them the same in every run, whatever documents come before.
    Math.random = seededRandom(seedOf(`${group}: ${name}`));
    try {
      columns = await saves(editor, text);
    } catch (error) {
      columns = [`throws ${error instanceof Error ? error.message : String(error)}`];
    } finally {
      Math.random = random;
    }
    lines.push([`${group}: ${name}`, ...columns].join('\t'));
  }
  editor.close();
  measurements.saveDigest = lines;
});
