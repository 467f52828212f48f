// The diagram data that the toolkit changes when it opens a file (gateway
// markers, a plane without its process, collapsed sub-processes' children
// moved to planes of their own) is written back as the file had it, and as
// far as the user moved it.
import { compareDocuments, type ModelChange } from '../../test-support/model-changes';
import { BPMN_DI_NS, BPMN_MODEL_NS, DD_DC_NS, DD_DI_NS } from '../../namespace';
import { openEditor } from '../editor-fixture';
import { equal, test, truthy } from '../harness';

const shape = (id: string, [x, y, w, h]: number[], extra = '') =>
  `<bpmndi:BPMNShape id="${id}_di" bpmnElement="${id}"${extra}><dc:Bounds x="${x}" y="${y}" width="${w}" height="${h}" /></bpmndi:BPMNShape>`;
const edge = (id: string, points: number[][]) =>
  `<bpmndi:BPMNEdge id="${id}_di" bpmnElement="${id}">${points.map(([x, y]) => `<di:waypoint x="${x}" y="${y}" />`).join('')}</bpmndi:BPMNEdge>`;

const document = (process: string, plane: string, planeAttrs = ' bpmnElement="P"') => `<?xml version="1.0" encoding="UTF-8"?>
<definitions xmlns="${BPMN_MODEL_NS}" xmlns:bpmndi="${BPMN_DI_NS}" xmlns:dc="${DD_DC_NS}" xmlns:di="${DD_DI_NS}" id="D" targetNamespace="urn:other-tool">
<process id="P">${process}</process>
<bpmndi:BPMNDiagram id="BD"><bpmndi:BPMNPlane id="BP"${planeAttrs}>${plane}</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>
</definitions>`;

const GATEWAYS = document(
  '<exclusiveGateway id="G_absent" /><exclusiveGateway id="G_false" /><exclusiveGateway id="G_true" />',
  shape('G_absent', [100, 100, 50, 50]) +
    shape('G_false', [200, 100, 50, 50], ' isMarkerVisible="false"') +
    shape('G_true', [300, 100, 50, 50], ' isMarkerVisible="true"'),
  '',
);

const COLLAPSED = document(
  '<startEvent id="S" /><subProcess id="Sub"><task id="Inner1" /><task id="Inner2" />' +
    '<sequenceFlow id="InnerFlow" sourceRef="Inner1" targetRef="Inner2" /></subProcess>' +
    '<subProcess id="Empty" /><sequenceFlow id="F1" sourceRef="S" targetRef="Sub" />',
  shape('S', [100, 100, 36, 36]) +
    shape('Sub', [200, 78, 100, 80], ' isExpanded="false"') +
    shape('Empty', [400, 78, 100, 80], ' isExpanded="false"') +
    shape('Inner1', [400, 300, 100, 80]) +
    shape('Inner2', [600, 300, 100, 80]) +
    edge('InnerFlow', [[500, 340], [600, 340]]) +
    edge('F1', [[136, 118], [200, 118]]),
);

const describeChanges = (changes: ModelChange[]) => changes.map((change) => `${change.at}: ${change.before} -> ${change.after}`);

async function saveOf(editor: Awaited<ReturnType<typeof openEditor>>): Promise<string> {
  return editor.component.getXml();
}

test('gateway markers and a plane without its process are saved as the file had them', async () => {
  const editor = await openEditor({ xml: GATEWAYS });
  // The editor draws the marker of the gateway that did not say.
  equal(editor.element('G_absent').di.isMarkerVisible, true, 'drawn marker');
  const saved = await saveOf(editor);
  equal(describeChanges((await compareDocuments(GATEWAYS, saved)).changes), [], 'changes');
  truthy(!/G_absent_di"[^>]*isMarkerVisible/.test(saved) && /<bpmndi:BPMNPlane id="BP">/.test(saved), saved);

  // A moved gateway changes where it stands, nothing else.
  editor.service('modeling').moveElements([editor.element('G_absent')], { x: 30, y: 0 });
  const moved = (await compareDocuments(GATEWAYS, await saveOf(editor))).changes;
  equal(describeChanges(moved), ['plane #BP > G_absent/bounds[0] @x: 100 -> 130'], 'changes after a move');
  editor.close();
});

test('the children of a collapsed sub-process stay on the file\'s plane, moved only as the user moved them', async () => {
  const editor = await openEditor({ xml: COLLAPSED });
  const canvas = editor.service('canvas');
  const saved = await saveOf(editor);
  equal(describeChanges((await compareDocuments(COLLAPSED, saved)).changes), [], 'changes');
  equal(saved.match(/<bpmndi:BPMNDiagram /g)?.length, 1, 'diagrams written');

  // Drilled down, the user moves a child; the save leaves the view as it is.
  const drillDown = editor.host.querySelector<HTMLElement>('[data-container-id="Sub"] .bjs-drilldown');
  truthy(drillDown, 'the drill-down button of the collapsed sub-process');
  drillDown!.click();
  equal(canvas.getRootElement().id, 'Sub_plane', 'plane shown after the drill-down');
  editor.service('modeling').moveElements([editor.element('Inner2')], { x: 10, y: 20 });
  const afterMove = await saveOf(editor);
  equal(canvas.getRootElement().id, 'Sub_plane', 'shown plane');
  equal(editor.element('Inner2').parent.id, 'Sub_plane', 'child on the drill-down plane');
  const changes = (await compareDocuments(COLLAPSED, afterMove)).changes;
  equal(
    changes.filter((change) => !change.at.includes('InnerFlow')).map((change) => `${change.at}: ${change.after}`),
    ['plane P > Inner2/bounds[0] @x: 610', 'plane P > Inner2/bounds[0] @y: 320'],
    'changes after a move',
  );
  truthy(changes.every((change) => /Inner2|InnerFlow/.test(change.at)), 'only the moved child and its flow changed');
  const reopened = await editor.component.importXml(afterMove);
  truthy(reopened.ok && canvas.findRoot('Sub_plane'), 'the saved file opens with its drill-down');

  // A text that does not open leaves the diagram, and how it is saved, alone.
  await editor.component.importXml(COLLAPSED);
  equal((await editor.component.importXml('not a diagram')).ok, false, 'unparsable text opens');
  equal(describeChanges((await compareDocuments(COLLAPSED, await saveOf(editor))).changes), [], 'changes after a failed open');
  editor.close();
});

test('a collapsed sub-process on a plane that names no process can be drilled into', async () => {
  const xml = COLLAPSED.replace('<bpmndi:BPMNPlane id="BP" bpmnElement="P">', '<bpmndi:BPMNPlane id="BP">');
  const editor = await openEditor({ xml });
  truthy(editor.service('canvas').findRoot('Sub_plane'), 'the drill-down plane');
  equal(describeChanges((await compareDocuments(xml, await saveOf(editor))).changes), [], 'changes');
  editor.close();
});

test('a collapsed sub-process the user adds gets its own plane, as before', async () => {
  const editor = await openEditor({ xml: COLLAPSED });
  const created = editor.service('elementFactory').createShape({ type: 'bpmn:SubProcess', isExpanded: false });
  editor.service('modeling').createShape(created, { x: 700, y: 120 }, editor.service('canvas').getRootElement());
  const saved = await saveOf(editor);
  equal(saved.match(/<bpmndi:BPMNDiagram /g)?.length, 2, 'diagrams written');
  truthy(saved.includes(`bpmnElement="${created.id}"`), 'the new sub-process has its plane');
  editor.close();
});
