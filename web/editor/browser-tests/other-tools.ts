// Small documents written the way other tools write them: pools and lanes
// without isHorizontal, message flows, data, annotations, groups, labels,
// vendor extensions, collapsed sub-processes nested and in pools, several
// diagrams, the default namespace for the model; the di prefix bound to
// BPMN's DI on each edge and back on each waypoint, an empty set of child
// lanes on every lane, a second plane of a diagram, two extension containers
// on one element, an empty integer, a document type declaration and a flow
// named with 100,000 characters (read with what they lose counted).
import { BPMN_DI_NS, BPMN_MODEL_NS, DD_DC_NS, DD_DI_NS } from '../namespace';

export const shape = (id: string, [x, y, w, h]: number[], extra = '', label = '') =>
  `<bpmndi:BPMNShape id="${id}_di" bpmnElement="${id}"${extra}><dc:Bounds x="${x}" y="${y}" width="${w}" height="${h}" />${label}</bpmndi:BPMNShape>`;
export const edge = (id: string, points: number[][], label = '') =>
  `<bpmndi:BPMNEdge id="${id}_di" bpmnElement="${id}">${points.map(([x, y]) => `<di:waypoint x="${x}" y="${y}" />`).join('')}${label}</bpmndi:BPMNEdge>`;
export const label = ([x, y, w, h]: number[]) => `<bpmndi:BPMNLabel><dc:Bounds x="${x}" y="${y}" width="${w}" height="${h}" /></bpmndi:BPMNLabel>`;

export const document = (roots: string, diagrams: string) => `<?xml version="1.0" encoding="UTF-8"?>
<definitions xmlns="${BPMN_MODEL_NS}" xmlns:bpmndi="${BPMN_DI_NS}" xmlns:dc="${DD_DC_NS}" xmlns:di="${DD_DI_NS}" xmlns:vnd="urn:vendor" id="D" targetNamespace="urn:other-tool" exporter="Other Tool" exporterVersion="3.1">
${roots}
${diagrams}
</definitions>`;
export const diagram = (id: string, root: string, content: string) =>
  `<bpmndi:BPMNDiagram id="${id}" name="${id}"><bpmndi:BPMNPlane id="${id}_plane" bpmnElement="${root}">${content}</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>`;

export const otherToolsDocuments: [string, string][] = [
  [
    'pools, lanes, message flow and labels',
    document(
      `<collaboration id="C"><participant id="PoolA" name="A" processRef="PA" /><participant id="PoolB" name="B" />
<messageFlow id="M1" name="order" sourceRef="TaskA" targetRef="PoolB" /></collaboration>
<process id="PA" isExecutable="true"><laneSet id="LS"><lane id="L1" name="Desk"><flowNodeRef>StartA</flowNodeRef><flowNodeRef>TaskA</flowNodeRef><flowNodeRef>GwA</flowNodeRef></lane></laneSet>
<startEvent id="StartA" name="Begin"><outgoing>FA</outgoing></startEvent><task id="TaskA" name="Ask" vnd:cost="3"><incoming>FA</incoming><outgoing>FB</outgoing></task>
<exclusiveGateway id="GwA" name="Ok?" gatewayDirection="Diverging"><incoming>FB</incoming></exclusiveGateway>
<sequenceFlow id="FA" sourceRef="StartA" targetRef="TaskA" /><sequenceFlow id="FB" name="next" sourceRef="TaskA" targetRef="GwA" /></process>`,
      diagram(
        'Main',
        'C',
        shape('PoolA', [50, 50, 600, 250]) +
          shape('L1', [80, 50, 570, 250]) +
          shape('PoolB', [50, 350, 600, 100]) +
          shape('StartA', [120, 150, 36, 36], '', label([110, 190, 56, 14])) +
          shape('TaskA', [220, 128, 100, 80]) +
          shape('GwA', [400, 143, 50, 50], '', label([405, 200, 40, 14])) +
          edge('FA', [[156, 168], [220, 168]]) +
          edge('FB', [[320, 168], [400, 168]], label([340, 150, 30, 14])) +
          edge('M1', [[270, 208], [270, 350]], label([280, 270, 40, 14])),
      ),
    ),
  ],
  [
    'data, annotations, groups and a boundary event',
    document(
      `<category id="Cat"><categoryValue id="CatV" value="Phase 1" /></category>
<process id="P"><dataObject id="DO" /><dataObjectReference id="DOR" name="Order" dataObjectRef="DO" /><dataStoreReference id="DSR" name="Db" />
<task id="T1" name="Check"><dataOutputAssociation id="DOA"><targetRef>DOR</targetRef></dataOutputAssociation><property id="T1_prop" name="__targetRef_placeholder" /><dataInputAssociation id="DIA"><sourceRef>DSR</sourceRef><targetRef>T1_prop</targetRef></dataInputAssociation></task>
<boundaryEvent id="BE" attachedToRef="T1" cancelActivity="false"><timerEventDefinition id="TED"><timeDuration>PT1H</timeDuration></timerEventDefinition></boundaryEvent>
<textAnnotation id="TA"><text>Why we check</text></textAnnotation><association id="A1" sourceRef="T1" targetRef="TA" /><group id="G" categoryValueRef="CatV" /></process>`,
      diagram(
        'Main',
        'P',
        shape('T1', [200, 200, 100, 80]) +
          shape('BE', [262, 262, 36, 36]) +
          shape('DOR', [400, 80, 36, 50]) +
          shape('DSR', [80, 80, 50, 50]) +
          shape('TA', [400, 300, 120, 40]) +
          shape('G', [150, 150, 400, 250]) +
          edge('DOA', [[300, 210], [400, 110]]) +
          edge('DIA', [[130, 105], [200, 220]]) +
          edge('A1', [[300, 260], [400, 320]]),
      ),
    ),
  ],
  [
    'nested collapsed sub-processes, one in a pool, and an event sub-process',
    document(
      `<collaboration id="C"><participant id="Pool" processRef="P" /></collaboration>
<process id="P"><subProcess id="Outer" name="Outer"><subProcess id="Inner"><task id="Deep" /></subProcess><task id="Near" /></subProcess>
<subProcess id="OnEvent" triggeredByEvent="true"><startEvent id="EvStart" isInterrupting="false"><messageEventDefinition id="MED" /></startEvent></subProcess></process>`,
      diagram(
        'Main',
        'C',
        shape('Pool', [0, 0, 800, 400], ' isHorizontal="true"') +
          shape('Outer', [100, 100, 100, 80], ' isExpanded="false"') +
          shape('OnEvent', [300, 100, 100, 80]) +
          shape('Inner', [500, 500, 100, 80]) +
          shape('Near', [700, 500, 100, 80]) +
          shape('Deep', [900, 800, 100, 80], '', label([900, 890, 60, 14])) +
          shape('EvStart', [1100, 800, 36, 36]),
      ),
    ),
  ],
  [
    'two diagrams and vendor extensions',
    document(
      `<process id="P1"><extensionElements><vnd:props><vnd:prop vnd:key="a" value="1">text</vnd:prop></vnd:props></extensionElements>
<userTask id="U" name="Sign" vnd:form="f1" priority="2"><documentation>Sign it</documentation></userTask><serviceTask id="S" implementation="##WebService" owner="ops" /></process>
<process id="P2"><task id="Other" status="draft" /></process>`,
      diagram('First', 'P1', shape('U', [100, 100, 100, 80]) + shape('S', [300, 100, 100, 80])) +
        diagram('Second', 'P2', shape('Other', [100, 100, 100, 80])),
    ),
  ],
  [
    'a sub-process collapsed by default holding a gateway and a labelled flow',
    document(
      `<process id="P"><subProcess id="Sub"><exclusiveGateway id="Gw" name="Which?" /><task id="After" />
<sequenceFlow id="F" name="yes" sourceRef="Gw" targetRef="After" /></subProcess></process>`,
      diagram(
        'Main',
        'P',
        shape('Sub', [100, 100, 100, 80]) +
          shape('Gw', [400, 400, 50, 50], '', label([400, 455, 50, 14])) +
          shape('After', [550, 385, 100, 80]) +
          edge('F', [[450, 425], [550, 425]], label([480, 405, 20, 14])),
      ).replace(' bpmnElement="P"', ''),
    ),
  ],
  [
    'edges that bind di to the diagram interchange of BPMN and waypoints that bind it back',
    document(
      `<process id="P"><task id="A" /><task id="B" /><task id="C" /><sequenceFlow id="F1" sourceRef="A" targetRef="B" /><sequenceFlow id="F2" sourceRef="B" targetRef="C" /></process>`,
      diagram(
        'Main',
        'P',
        shape('A', [100, 100, 100, 80]) +
          shape('B', [300, 100, 100, 80]) +
          shape('C', [500, 100, 100, 80]) +
          [['F1', 200, 300], ['F2', 400, 500]]
            .map(
              ([id, from, to]) =>
                `<di:BPMNEdge xmlns:di="${BPMN_DI_NS}" id="${id}_di" bpmnElement="${id}"><di:waypoint xmlns:di="${DD_DI_NS}" x="${from}" y="140" /><di:waypoint xmlns:di="${DD_DI_NS}" x="${to}" y="140" /></di:BPMNEdge>`,
            )
            .join(''),
      ),
    ),
  ],
  [
    'lanes that each hold an empty set of child lanes',
    document(
      `<collaboration id="C"><participant id="Pool" processRef="P" /></collaboration>
<process id="P"><laneSet id="LS"><lane id="L1"><flowNodeRef>T1</flowNodeRef><flowNodeRef>T2</flowNodeRef><flowNodeRef>T3</flowNodeRef><flowNodeRef>T4</flowNodeRef><childLaneSet id="L1_set" /></lane><lane id="L2"><childLaneSet id="L2_set" /></lane></laneSet>
<task id="T1" /><task id="T2" /><task id="T3" /><task id="T4" /></process>`,
      diagram(
        'Main',
        'C',
        shape('Pool', [0, 0, 900, 400], ' isHorizontal="true"') +
          shape('L1', [30, 0, 870, 200], ' isHorizontal="true"') +
          shape('L2', [30, 200, 870, 200], ' isHorizontal="true"') +
          ['T1', 'T2', 'T3', 'T4'].map((id, index) => shape(id, [80 + index * 200, 60, 100, 80])).join(''),
      ),
    ),
  ],
  [
    'a second plane, two extension containers on a task, an empty integer and a document type declaration',
    document(
      `<process id="P"><task id="T"><extensionElements><vnd:a /></extensionElements><extensionElements><vnd:b /></extensionElements><standardLoopCharacteristics loopMaximum="" /></task></process>`,
      diagram('Main', 'P', shape('T', [100, 100, 100, 80])).replace('</bpmndi:BPMNPlane>', `</bpmndi:BPMNPlane><bpmndi:BPMNPlane id="Again" bpmnElement="P">${shape('T', [400, 100, 100, 80]).replace('T_di', 'T_again')}</bpmndi:BPMNPlane>`),
    ).replace('?>', '?>\n<!DOCTYPE definitions>'),
  ],
  [
    'a flow named with 100,000 characters',
    document(
      `<process id="P"><task id="A" /><task id="B" /><sequenceFlow id="F" name="${'a long name '.repeat(8_334).slice(0, 100_000)}" sourceRef="A" targetRef="B" /></process>`,
      diagram('Main', 'P', shape('A', [100, 100, 100, 80]) + shape('B', [400, 100, 100, 80]) + edge('F', [[200, 140], [400, 140]])),
    ),
  ],
];
