// Moving any connected shape of a document in another tool's way changes
// only what moves: no flow is deleted, even one the rules would not let a
// user draw, nothing throws, and the undo gives back the file as opened.
import { openEditor, type OpenEditor } from '../editor-fixture';
import { foreignShapes } from '../foreign-shapes';
import { oddFile, oddSteps } from '../odd-files';
import { diagram, document, shape } from '../other-tools';
import { deepEqual } from '../deep-equal';
import { equal, test } from '../harness';
import { changesSince, describeChanges, modelState } from '../model-state';

const connectionIds = (registry: any) =>
  registry
    .filter((element: any) => element.waypoints)
    .map((element: any) => element.id)
    .sort();

test('moving each connected shape in documents of other tools keeps every flow and undoes exactly', async () => {
  const editor = await openEditor();
  const problems: string[] = [];
  for (const [name, xml] of foreignShapes) {
    await editor.component.importXml(xml);
    const registry = editor.service('elementRegistry');
    const stack = editor.service('commandStack');
    const start = stack._stackIdx;
    const opened = modelState(editor);
    const connections = connectionIds(registry);
    const connected = registry.filter(
      (element: any) => !element.waypoints && element.type !== 'label' && element.incoming.length + element.outgoing.length > 0,
    );
    for (const shape of connected) {
      const where = `${name}: moving ${shape.id}`;
      try {
        editor.service('modeling').moveElements([shape], { x: 13, y: 7 }, shape.parent);
      } catch (error) {
        problems.push(`${where} throws ${error}`);
        continue;
      }
      const after = connectionIds(registry);
      if (after.join() !== connections.join()) problems.push(`${where} leaves connections ${after.join()}`);
      while (stack._stackIdx > start) stack.undo();
      const changes = describeChanges(changesSince(opened, editor));
      if (changes.length > 0) problems.push(`${where} and undoing: ${changes.join('; ')}`);
    }
  }
  editor.close();
  equal(problems, [], 'problems');
});

// Lane lists as other tools write them, and the moves that must change only
// the lists of a node that enters or leaves a lane: an empty set of child
// lanes on every lane, lanes drawn where they hold none of the nodes they
// list, or not drawn at all, nested lanes that list their nodes on the inner
// lane only, and a move to the pool's edge, which makes the pool and every
// lane in it grow.
const laneRefs = (ids: string[]) => ids.map((id) => `<flowNodeRef>${id}</flowNodeRef>`).join('');
const HORIZONTAL = ' isHorizontal="true"';
const TASKS = ['T1', 'T2', 'T3', 'T4'];
// The last task near the pool's right edge.
const TASK_XS = [80, 280, 480, 740];

interface LaneFile {
  pool?: boolean;
  lanes: string;
  laneShapes: string;
  taskY?: number;
}

function laneFile({ pool = true, lanes, laneShapes, taskY = 60 }: LaneFile): string {
  return document(
    `${pool ? '<collaboration id="C"><participant id="Pool" processRef="P" /></collaboration>' : ''}
<process id="P"><laneSet id="LS">${lanes}</laneSet>${TASKS.map((id) => `<task id="${id}" />`).join('')}</process>`,
    diagram(
      'Main',
      pool ? 'C' : 'P',
      (pool ? shape('Pool', [0, 0, 870, 400], HORIZONTAL) : '') +
        laneShapes +
        TASKS.map((id, index) => shape(id, [TASK_XS[index], taskY, 100, 80])).join(''),
    ),
  );
}

const flatLanes = (childSet: (id: string) => string) =>
  `<lane id="L1">${laneRefs(TASKS)}${childSet('L1')}</lane><lane id="L2">${childSet('L2')}</lane>`;
const emptyChildSet = (id: string) => `<childLaneSet id="${id}_set" />`;
const splitLanes = shape('L1', [30, 0, 840, 200], HORIZONTAL) + shape('L2', [30, 200, 840, 200], HORIZONTAL);
// A gap between the lanes, where the nodes lie.
const lanesAside = shape('L1', [30, 0, 840, 100], HORIZONTAL) + shape('L2', [30, 300, 840, 100], HORIZONTAL);

const [oddMove] = oddSteps('move-keeps-lane-lists.steps.json') as { el: string; dx: number; dy: number }[];

interface LaneMove {
  name: string;
  xml: string;
  move: [id: string, dx: number, dy: number];
  lists: Record<string, string[]>;
  poolGrows?: boolean;
}

const laneMoves: LaneMove[] = [
  {
    name: 'lanes with empty child sets that hold none of their nodes, a move that makes the pool grow',
    xml: oddFile('move-keeps-lane-lists.bpmn'),
    move: [oddMove.el, oddMove.dx, oddMove.dy],
    lists: { L1: TASKS, L2: [] },
    poolGrows: true,
  },
  {
    name: 'lanes that are not drawn, a move that makes the pool grow',
    xml: laneFile({ lanes: flatLanes(emptyChildSet), laneShapes: '' }),
    move: ['T4', 40, 0],
    lists: { L1: TASKS, L2: [] },
    poolGrows: true,
  },
  {
    name: 'nested lanes listing their nodes on the inner lane only, a move that makes the pool grow',
    xml: laneFile({
      lanes: `<lane id="Outer"><childLaneSet id="OS"><lane id="Inner">${laneRefs(TASKS)}${emptyChildSet('Inner')}</lane></childLaneSet></lane><lane id="Other">${emptyChildSet('Other')}</lane>`,
      laneShapes: shape('Outer', [30, 0, 840, 200], HORIZONTAL) + shape('Inner', [60, 0, 810, 200], HORIZONTAL) + shape('Other', [30, 200, 840, 200], HORIZONTAL),
    }),
    move: ['T4', 40, 0],
    lists: { Outer: [], Inner: TASKS, Other: [] },
    poolGrows: true,
  },
  {
    name: 'a node moved from its lane into the next',
    xml: laneFile({ lanes: flatLanes(emptyChildSet), laneShapes: splitLanes }),
    move: ['T2', 0, 200],
    lists: { L1: ['T1', 'T3', 'T4'], L2: ['T2'] },
  },
  {
    name: 'a node listed in a lane that does not hold it, moved into another',
    xml: laneFile({ lanes: flatLanes(() => ''), laneShapes: lanesAside, taskY: 150 }),
    move: ['T2', 0, 150],
    lists: { L1: ['T1', 'T3', 'T4'], L2: ['T2'] },
  },
  {
    name: 'a node moved into the next lane of a process no pool refers to',
    xml: laneFile({ pool: false, lanes: flatLanes(emptyChildSet), laneShapes: splitLanes }),
    move: ['T2', 0, 200],
    lists: { L1: ['T1', 'T3', 'T4'], L2: ['T2'] },
  },
];

/** Each lane's list of node ids, outer lanes before their inner ones. */
function laneLists(editor: OpenEditor): Record<string, string[]> {
  const lists: Record<string, string[]> = {};
  const visit = (laneSet: any) => {
    for (const lane of laneSet?.lanes ?? []) {
      lists[lane.id] = lane.get('flowNodeRef').map((node: any) => node.id);
      visit(lane.childLaneSet);
    }
  };
  for (const root of editor.service('bpmnjs').getDefinitions().rootElements) for (const laneSet of root.laneSets ?? []) visit(laneSet);
  return lists;
}

// Drags as the pointer does: pressed on the shape's centre, moved over what
// lies under the pointer where it is let go (a lane, which the toolkit's
// hover fix makes its pool), let go there.
function drag(editor: OpenEditor, shape: any, dx: number, dy: number): void {
  const canvas = editor.service('canvas');
  const box = canvas._container.getBoundingClientRect();
  const viewbox = canvas.viewbox();
  const x = shape.x + shape.width / 2;
  const y = shape.y + shape.height / 2;
  const pointer = (type: string, target: EventTarget, step: number) =>
    target.dispatchEvent(
      new MouseEvent(type, {
        clientX: box.left + (x + dx * step - viewbox.x) * viewbox.scale,
        clientY: box.top + (y + dy * step - viewbox.y) * viewbox.scale,
        button: 0,
        buttons: type === 'mouseup' ? 0 : 1,
        bubbles: true,
      }),
    );
  const under = (editor
    .service('elementRegistry')
    .filter((element: any) => element.type === 'bpmn:Lane' && holdsPoint(element, x + dx, y + dy))
    .pop() ?? shape.parent) as any;
  pointer('mousedown', editor.gfx(shape.id), 0);
  pointer('mousemove', window.document, 0.5);
  pointer('mouseover', editor.gfx(under.id), 1);
  pointer('mousemove', window.document, 1);
  pointer('mouseup', window.document, 1);
}

const holdsPoint = (box: any, x: number, y: number) => x > box.x && x < box.x + box.width && y > box.y && y < box.y + box.height;

test('a move changes only the lane lists of a node that enters or leaves a lane, by the modeling service and by a drag', async () => {
  const editor = await openEditor();
  const problems: string[] = [];
  const ways: [string, (shape: any, dx: number, dy: number) => void][] = [
    ['moved', (shape, dx, dy) => editor.service('modeling').moveElements([shape], { x: dx, y: dy }, shape.parent)],
    ['dragged', (shape, dx, dy) => drag(editor, shape, dx, dy)],
  ];
  const poolWidths = () =>
    editor
      .service('elementRegistry')
      .filter((element: any) => element.type === 'bpmn:Participant')
      .map((pool: any) => pool.width);
  for (const { name, xml, move, lists, poolGrows = false } of laneMoves) {
    for (const [way, apply] of ways) {
      const where = `${name}, ${way}`;
      await editor.component.importXml(xml);
      const stack = editor.service('commandStack');
      const start = stack._stackIdx;
      const opened = modelState(editor);
      const widths = poolWidths();
      const [id, dx, dy] = move;
      apply(editor.element(id), dx, dy);
      if (stack._stackIdx === start) problems.push(`${where}: nothing moved`);
      if (deepEqual(poolWidths(), widths) === poolGrows) problems.push(`${where}: the pool ${poolGrows ? 'kept' : 'changed'} its width`);
      const after = laneLists(editor);
      if (!deepEqual(after, lists)) problems.push(`${where}: lanes ${JSON.stringify(after)}`);
      while (stack._stackIdx > start) stack.undo();
      const changes = describeChanges(changesSince(opened, editor));
      if (changes.length > 0) problems.push(`${where} and undoing: ${changes.join('; ')}`);
    }
  }
  editor.close();
  equal(problems, [], 'problems');
});
