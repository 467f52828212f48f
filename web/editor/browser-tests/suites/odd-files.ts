// Files that made the editor hang, lose content or write a broken file, and
// the edits that did: each opens within moments, says what it left out, and
// saves a text that is well-formed and reads back the same.
import { BPMN_DI_NS, BPMN_MODEL_NS, DD_DC_NS, DD_DI_NS } from '../../namespace';
import { deepEqual, describe } from '../deep-equal';
import { openEditor, type OpenEditor } from '../editor-fixture';
import { equal, measurements, test, truthy } from '../harness';
import { oddFile } from '../odd-files';
import { wellFormed } from '../saved-text';
import { DRAWN_TEXT_LIMIT } from '../../file-di/drawn-text';

// A name that breaks into lines: the text layout runs for it.
const NAMED = 'name="two words and a few more"';

function taskFile(bounds: string, label = '', flow = ''): string {
  return `<?xml version="1.0" encoding="UTF-8"?>
<bpmn:definitions xmlns:bpmn="${BPMN_MODEL_NS}" xmlns:bpmndi="${BPMN_DI_NS}" xmlns:dc="${DD_DC_NS}" xmlns:di="${DD_DI_NS}" id="D" targetNamespace="urn:x">
<bpmn:process id="P"><bpmn:task id="T" ${NAMED} /><bpmn:startEvent id="S" ${NAMED} /><bpmn:sequenceFlow id="F" ${NAMED} sourceRef="S" targetRef="T" /></bpmn:process>
<bpmndi:BPMNDiagram id="BD"><bpmndi:BPMNPlane id="BP" bpmnElement="P">
<bpmndi:BPMNShape id="T_di" bpmnElement="T"><dc:Bounds ${bounds} /></bpmndi:BPMNShape>
<bpmndi:BPMNShape id="S_di" bpmnElement="S"><dc:Bounds x="10" y="120" width="36" height="36" /><bpmndi:BPMNLabel><dc:Bounds ${label || 'x="0" y="160" width="60" height="27"'} /></bpmndi:BPMNLabel></bpmndi:BPMNShape>
<bpmndi:BPMNEdge id="F_di" bpmnElement="F">${flow || '<di:waypoint x="46" y="138" /><di:waypoint x="100" y="138" />'}</bpmndi:BPMNEdge>
</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>
</bpmn:definitions>`;
}

const GOOD_BOUNDS = 'x="100" y="100" width="100" height="80"';

/** Opens, saves, reopens and saves again; answers what each step gave. */
async function roundTrip(editor: OpenEditor, xml: string) {
  const start = performance.now();
  const opened = await editor.component.importXml(xml);
  const openMs = performance.now() - start;
  const drawn = (id: string) => Boolean(editor.element(id));
  const first: string = await editor.component.getXml();
  wellFormed(first);
  const reopened = await editor.component.importXml(first);
  const second: string = await editor.component.getXml();
  return { opened, openMs, drawn, first, second, reopened };
}

test('bounds, waypoints and label bounds that are not finite numbers are left out; the file opens and saves', async () => {
  const editor = await openEditor();
  const cases: [string, string, { task: boolean }][] = [
    ['the odd file with a task of width NaN', oddFile('nan-width-task-hang.bpmn'), { task: false }],
    ['the odd file with a label of width NaN', oddFile('nan-width-label-hang.bpmn'), { task: true }],
    ['a task of width NaN', taskFile('x="100" y="100" width="NaN" height="80"'), { task: false }],
    ['a task of width Infinity', taskFile('x="100" y="100" width="Infinity" height="80"'), { task: false }],
    ['a task at -Infinity', taskFile('x="-Infinity" y="100" width="100" height="80"'), { task: false }],
    ['a task of height that is a word', taskFile('x="100" y="100" width="100" height="tall"'), { task: false }],
    ['a task of negative width', taskFile('x="100" y="100" width="-100" height="80"'), { task: false }],
    ['a task of width 1e308', taskFile('x="100" y="100" width="1e308" height="80"'), { task: true }],
    ['a task at 1e308', taskFile('x="1e308" y="1e308" width="100" height="80"'), { task: true }],
    ['a label of width NaN', taskFile(GOOD_BOUNDS, 'x="0" y="160" width="NaN" height="27"'), { task: true }],
    ['a label of negative size', taskFile(GOOD_BOUNDS, 'x="0" y="160" width="-5" height="-27"'), { task: true }],
    ['a waypoint at NaN', taskFile(GOOD_BOUNDS, '', '<di:waypoint x="NaN" y="138" /><di:waypoint x="100" y="138" />'), { task: true }],
    ['waypoints far apart', taskFile(GOOD_BOUNDS, '', '<di:waypoint x="-1e308" y="138" /><di:waypoint x="1e308" y="138" />'), { task: true }],
  ];
  const problems: string[] = [];
  // A layout that never ends does not finish at all, and the suite's own
  // time limit fails it; the times are recorded, not judged.
  const times: string[] = [];
  for (const [name, xml, expected] of cases) {
    const { opened, openMs, drawn, first, second, reopened } = await roundTrip(editor, xml);
    times.push(`${name}: ${Math.round(openMs)} ms`);
    if (!opened.ok) problems.push(`${name}: did not open: ${opened.error}`);
    if (drawn('T') !== expected.task) problems.push(`${name}: task drawn ${drawn('T')}`);
    if (xml.includes('bpmnElement="S"') && !drawn('S')) problems.push(`${name}: the start event is not drawn`);
    if (/"(NaN|Infinity|-Infinity|tall)"/.test(first)) problems.push(`${name}: saved a number that is not one`);
    if (!reopened.ok || second !== first) problems.push(`${name}: the second save differs from the first`);
  }
  measurements.nonFiniteOpens = times;
  equal(problems, [], 'problems');
  editor.close();
});

test('a label placed where the file gave no usable bounds moves and saves like any other', async () => {
  const editor = await openEditor({ xml: oddFile('nan-width-label-hang.bpmn') });
  const label = editor.element('T').label;
  truthy(label && Number.isFinite(label.width) && label.width > 0, 'the label has a size');
  editor.service('modeling').moveShape(label, { x: 20, y: 10 });
  const saved: string = await editor.component.getXml();
  const bounds = wellFormed(saved).getElementsByTagNameNS(BPMN_DI_NS, 'BPMNLabel')[0]?.getElementsByTagNameNS(DD_DC_NS, 'Bounds')[0];
  truthy(bounds && ['x', 'y', 'width', 'height'].every((name) => Number.isFinite(Number(bounds.getAttribute(name)))), saved);
  editor.close();
});

test('characters XML cannot carry never reach the model from a field, a label or a file', async () => {
  const editor = await openEditor({ xml: oddFile('one-task.bpmn') });
  const modeling = editor.service('modeling');
  const task = editor.element('T');
  // The fields' and the label editor's commands, as the odd files' steps give them.
  const [field] = JSON.parse(oddFile('steps-ctrl-char.json'));
  const [label] = JSON.parse(oddFile('steps-ctrl-label.json'));
  modeling.updateProperties(task, field.values);
  modeling.updateLabel(task, label.text);
  const extensionElements = editor.service('moddle').create('bpmn:ExtensionElements', {
    values: [editor.service('moddle').create('kiv:Properties', { values: [editor.service('moddle').create('kiv:Property', { name: 'k\u0002', type: '\uFFFEv' })] })],
  });
  modeling.updateProperties(task, { extensionElements, persona: 'lone \uD800 half', documentation: undefined });
  const bo = task.businessObject;
  equal([bo.get('notes'), bo.name, bo.get('persona')], ['ab', 'xy', 'lone  half'], 'values in the model');
  equal([bo.extensionElements.values[0].values[0].name, bo.extensionElements.values[0].values[0].type], ['k', 'v'], 'key-value row');
  const saved: string = await editor.component.getXml();
  const written = wellFormed(saved).getElementsByTagNameNS(BPMN_MODEL_NS, 'task')[0];
  equal([written.getAttribute('kiv:notes'), written.getAttribute('name')], ['ab', 'xy'], 'saved values');

  const fromFile = oddFile('one-task.bpmn').replace('name="task"', 'name="a&#1;b&#x8;c" persona="&#xFFFF;p"');
  const reopened = await editor.component.importXml(fromFile);
  truthy(reopened.ok, 'a file with references to forbidden characters opens');
  equal([editor.element('T').businessObject.name, editor.element('T').businessObject.get('persona')], ['abc', 'p'], 'read values');
  editor.close();
});

test('foreign content saves as read: no namespace, mixed text, a carriage return after a line feed', async () => {
  const noNamespace = oddFile('one-task.bpmn').replace(
    '<bpmn:task id="T" name="task" />',
    '<bpmn:task id="T" name="task"><bpmn:extensionElements><v:x xmlns:v="urn:v"><child xmlns="" a="1"><g>t</g></child></v:x></bpmn:extensionElements></bpmn:task>',
  );
  const editor = await openEditor();
  const problems: string[] = [];
  for (const [name, xml, kept] of [
    ['elements in no namespace', noNamespace, '<child xmlns="" a="1">'],
    ['mixed content', oddFile('mixed-content-drift.bpmn'), '<v:note xmlns:v="urn:v">text  tail <v:b>bold</v:b></v:note>'],
    ['a carriage return after a line feed', oddFile('cr-after-lf.bpmn'), 'name="line one&#10;&#13;line two"'],
  ]) {
    const { opened, first, second } = await roundTrip(editor, xml);
    if (!opened.ok || !first.includes(kept) || second !== first) problems.push(`${name}: ${opened.ok} ${first}`);
  }
  equal(problems, [], 'problems');
  editor.close();
});

test('an element with thousands of unknown attributes saves them all, once each', async () => {
  const editor = await openEditor();
  const { opened, first, second } = await roundTrip(editor, oddFile('many-attrs-save-hang.bpmn'));
  truthy(opened.ok, 'opened');
  const task = wellFormed(first).getElementsByTagNameNS(BPMN_MODEL_NS, 'task')[0];
  equal([task.attributes.length, task.getAttribute('a0'), task.getAttribute('a19999')], [20_001, 'v', 'v'], 'attributes');
  truthy(second === first, 'the second save is the first');
  editor.close();
});

test('opening a file that loses content answers what it lost', async () => {
  const editor = await openEditor();
  const opened = await editor.component.importXml(oddFile('dup-id-silent-drop.bpmn'));
  equal([opened.ok, opened.dropped], [true, { count: 2, examples: [{ kind: 'subProcess', id: 'A' }, { kind: 'reference', id: 'Inner' }] }], 'answer');
  truthy(editor.element('A'), 'the rest of the file is shown');
  const oneTask = oddFile('one-task.bpmn');
  const losses: [string, string, unknown][] = [
    ['a DOCTYPE', oneTask.replace('?>', '?>\n<!DOCTYPE definitions>'), { count: 1, examples: [{ kind: 'DOCTYPE' }] }],
    ['a second plane', oneTask.replace(/<\/bpmndi:BPMNPlane>/, '</bpmndi:BPMNPlane><bpmndi:BPMNPlane id="Again" />'), { count: 1, examples: [{ kind: 'BPMNPlane', id: 'Again' }] }],
  ];
  for (const [name, xml, expected] of losses) {
    const lossy = await editor.component.importXml(xml);
    equal([lossy.ok, lossy.dropped], [true, expected], name);
  }
  const clean = await editor.component.importXml(oneTask.replace('encoding="UTF-8"', 'encoding="latin1"'));
  equal([clean.ok, clean.dropped], [true, undefined], 'a warning that loses nothing');
  editor.close();
});

// Two ways files bind the di prefix away from the DI namespace on an edge:
// to a namespace of their own, or to BPMN's DI with each waypoint binding it
// back to the DI namespace.
const rebindingEdges: [string, string, string][] = [
  [
    'to a namespace of its own',
    `xmlns:omgdi="${DD_DI_NS}"`,
    '<bpmndi:BPMNEdge id="F_di" bpmnElement="F" xmlns:di="urn:elsewhere"><omgdi:waypoint x="200" y="140" /><omgdi:waypoint x="300" y="140" /></bpmndi:BPMNEdge>',
  ],
  [
    "to BPMN's DI, each waypoint binding it back",
    `xmlns:di="${DD_DI_NS}"`,
    `<di:BPMNEdge xmlns:di="${BPMN_DI_NS}" id="F_di" bpmnElement="F"><di:waypoint xmlns:di="${DD_DI_NS}" x="200" y="140" /><di:waypoint xmlns:di="${DD_DI_NS}" x="300" y="140" /></di:BPMNEdge>`,
  ],
];

test('new waypoints of an edge that binds the di prefix to another namespace are written in the DI namespace', async () => {
  const problems: string[] = [];
  for (const [name, declaration, edge] of rebindingEdges) {
    const file = `<?xml version="1.0" encoding="UTF-8"?>
<bpmn:definitions xmlns:bpmn="${BPMN_MODEL_NS}" xmlns:bpmndi="${BPMN_DI_NS}" xmlns:dc="${DD_DC_NS}" ${declaration} id="D" targetNamespace="urn:x">
<bpmn:process id="P"><bpmn:task id="A" /><bpmn:task id="B" /><bpmn:sequenceFlow id="F" sourceRef="A" targetRef="B" /></bpmn:process>
<bpmndi:BPMNDiagram id="BD"><bpmndi:BPMNPlane id="BP" bpmnElement="P">
<bpmndi:BPMNShape id="A_di" bpmnElement="A"><dc:Bounds x="100" y="100" width="100" height="80" /></bpmndi:BPMNShape>
<bpmndi:BPMNShape id="B_di" bpmnElement="B"><dc:Bounds x="300" y="100" width="100" height="80" /></bpmndi:BPMNShape>
${edge}
</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>
</bpmn:definitions>`;
    const editor = await openEditor({ xml: file });
    editor.service('modeling').moveElements([editor.element('B')], { x: 0, y: 200 });
    const moved = editor.element('F').waypoints.map(({ x, y }: any) => [x, y]);
    const saved: string = await editor.component.getXml();
    const written = wellFormed(saved).getElementsByTagNameNS(BPMN_DI_NS, 'BPMNEdge')[0];
    const inDi = written.getElementsByTagNameNS(DD_DI_NS, 'waypoint').length;
    if (inDi !== moved.length) problems.push(`${name}: ${inDi} of ${moved.length} waypoints in the DI namespace`);
    await editor.component.importXml(saved);
    const readBack = editor.element('F').waypoints.map(({ x, y }: any) => [x, y]);
    if (!deepEqual(readBack, moved)) problems.push(`${name}: read back ${describe(readBack)}, moved ${describe(moved)}`);
    editor.close();
  }
  equal(problems, [], 'problems');
});

test('long names open: what is drawn of them is cut, the model, the hover text and the file keep them whole', async () => {
  const file = oddFile('long-flow-name-32k.bpmn');
  const named = (name: string) => file.replace(/ name="x+"/, ` name="${name}"`);
  const cases: [string, string][] = [
    ['the odd file, 32,000 characters of one word', file],
    ['1,000,000 characters of one word', named('x'.repeat(1_000_000))],
    ['1,000,000 characters of words', named('long name '.repeat(100_000).trim())],
    ['a task of 1,000,000 characters', named('a b').replace('name="a"', `name="${'task name '.repeat(100_000)}"`)],
  ];
  const problems: string[] = [];
  const times: string[] = [];
  const editor = await openEditor();
  for (const [name, xml] of cases) {
    const start = performance.now();
    const opened = await editor.component.importXml(xml);
    times.push(`${name}: ${Math.round(performance.now() - start)} ms`);
    if (!opened.ok) {
      problems.push(`${name}: did not open: ${opened.error}`);
      continue;
    }
    for (const id of ['F', 'A']) {
      const element = editor.element(id);
      const whole: string = element.businessObject.name;
      if (whole.length <= DRAWN_TEXT_LIMIT) continue;
      const drawnIn = element.label ?? element;
      const gfx = editor.gfx(drawnIn.id);
      const title = gfx.querySelector(':scope > title')?.textContent;
      const drawn = [...gfx.querySelectorAll('text.djs-label')].map((text) => text.textContent ?? '').join('');
      if (drawn.length > DRAWN_TEXT_LIMIT + 1 || drawn.length === 0) problems.push(`${name}: ${drawn.length} characters drawn on ${id}`);
      if (title !== whole) problems.push(`${name}: the hover text of ${id} is not the whole name`);
    }
    const saved: string = await editor.component.getXml();
    const names = [...wellFormed(saved).getElementsByTagNameNS(BPMN_MODEL_NS, '*')].map((node) => node.getAttribute('name') ?? '');
    const longest = (text: string) => Math.max(...[...text.matchAll(/name="([^"]*)"/g)].map((match) => match[1].length));
    if (Math.max(...names.map((value) => value.length)) !== longest(xml)) problems.push(`${name}: the saved name is not whole`);
  }
  measurements.longNameOpens = times;
  equal(problems, [], 'problems');
  editor.close();
});

test('a plane whose element is a task opens after the canvas was cleared, and saves as read', async () => {
  const editor = await openEditor({ xml: oddFile('one-task.bpmn') });
  editor.service('canvas')._clear?.();
  const { opened, first, second } = await roundTrip(editor, oddFile('plane-at-task.bpmn'));
  truthy(opened.ok, `opened: ${opened.error}`);
  truthy(first.includes('<bpmndi:BPMNPlane id="BP" bpmnElement="T">') && second === first, first);
  editor.close();
});
