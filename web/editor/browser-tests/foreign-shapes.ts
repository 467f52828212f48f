// Documents shaped as other tools export them, in the ways that made the
// toolkit's moves throw or drop flows: lanes whose node lists name nodes of
// sub-processes, of other processes, of nested lanes or flows, lanes inside
// a sub-process, lanes of a process no pool holds, groups across pools or
// without a category value, an annotation in a pool without a process,
// labels where the toolkit puts none, flows the rules would not let a user
// draw.
import { diagram, document, edge, label, shape } from './other-tools';

const refs = (ids: string[]) => ids.map((id) => `<flowNodeRef>${id}</flowNodeRef>`).join('');
const task = (id: string, flows: { in?: string[]; out?: string[] } = {}, type = 'task') =>
  `<${type} id="${id}" name="${id}">${(flows.in ?? []).map((f) => `<incoming>${f}</incoming>`).join('')}${(flows.out ?? []).map((f) => `<outgoing>${f}</outgoing>`).join('')}</${type}>`;
const flow = (id: string, from: string, to: string) => `<sequenceFlow id="${id}" sourceRef="${from}" targetRef="${to}" />`;

export const foreignShapes: [string, string][] = [
  [
    'lane lists naming a sub-process\'s nodes, another process\'s node and a flow',
    document(
      `<collaboration id="C"><participant id="PoolA" processRef="PA" /><participant id="PoolB" processRef="PB" /></collaboration>
<process id="PA"><laneSet id="LS"><lane id="L1">${refs(['T1', 'Sub', 'In1', 'Other', 'F1'])}</lane><lane id="L2">${refs(['T1'])}</lane></laneSet>
${task('T1', { out: ['F1'] })}${task('T2', { in: ['F1', 'F2'] })}
<subProcess id="Sub" name="Sub">${task('In1', { out: ['FS'] })}${task('In2', { in: ['FS'] })}${flow('FS', 'In1', 'In2')}<outgoing>F2</outgoing></subProcess>
${flow('F1', 'T1', 'T2')}${flow('F2', 'Sub', 'T2')}</process>
<process id="PB">${task('Other')}</process>`,
      diagram(
        'Main',
        'C',
        shape('PoolA', [50, 50, 900, 400], ' isHorizontal="true"') +
          shape('L1', [80, 50, 870, 200], ' isHorizontal="true"') +
          shape('L2', [80, 250, 870, 200], ' isHorizontal="true"') +
          shape('T1', [120, 100, 100, 80]) +
          shape('T2', [700, 300, 100, 80]) +
          shape('Sub', [300, 270, 350, 160], ' isExpanded="true"') +
          shape('In1', [320, 310, 100, 80]) +
          shape('In2', [520, 310, 100, 80]) +
          shape('PoolB', [50, 500, 900, 150], ' isHorizontal="true"') +
          shape('Other', [120, 530, 100, 80]) +
          edge('F1', [[220, 140], [750, 140], [750, 300]]) +
          edge('FS', [[420, 350], [520, 350]]) +
          edge('F2', [[650, 340], [700, 340]]),
      ),
    ),
  ],
  [
    'nested lanes listing their nodes on the outer lane only, one node listed twice',
    document(
      `<collaboration id="C"><participant id="Pool" processRef="P" /></collaboration>
<process id="P"><laneSet id="LS"><lane id="Outer">${refs(['A', 'B', 'A'])}<childLaneSet id="CLS"><lane id="Inner1" /><lane id="Inner2">${refs(['B'])}</lane></childLaneSet></lane></laneSet>
${task('A', { out: ['F'] })}${task('B', { in: ['F'] })}${flow('F', 'A', 'B')}</process>`,
      diagram(
        'Main',
        'C',
        shape('Pool', [50, 50, 700, 300]) +
          shape('Outer', [80, 50, 670, 300]) +
          shape('Inner1', [110, 50, 640, 150]) +
          shape('Inner2', [110, 200, 640, 150]) +
          shape('A', [150, 80, 100, 80]) +
          shape('B', [450, 230, 100, 80]) +
          edge('F', [[250, 120], [500, 120], [500, 230]]),
      ),
    ),
  ],
  [
    'lanes inside an expanded sub-process',
    document(
      `<process id="P"><subProcess id="Sub"><laneSet id="SLS"><lane id="SL1">${refs(['A'])}</lane><lane id="SL2">${refs(['B'])}</lane></laneSet>
${task('A', { out: ['F'] })}${task('B', { in: ['F'] })}${flow('F', 'A', 'B')}</subProcess></process>`,
      diagram(
        'Main',
        'P',
        shape('Sub', [50, 50, 700, 400], ' isExpanded="true"') +
          shape('SL1', [80, 50, 670, 200]) +
          shape('SL2', [80, 250, 670, 200]) +
          shape('A', [150, 100, 100, 80]) +
          shape('B', [450, 300, 100, 80]) +
          edge('F', [[250, 140], [500, 140], [500, 300]]),
      ),
    ),
  ],
  [
    'groups across two pools, without a category value and inside a sub-process',
    document(
      `<category id="Cat"><categoryValue id="CV" value="Phase" /></category>
<collaboration id="C"><participant id="PoolA" processRef="PA" /><participant id="PoolB" processRef="PB" /><group id="GAcross" categoryValueRef="CV" /></collaboration>
<process id="PA">${task('A1', { out: ['FA'] })}${task('A2', { in: ['FA'] })}${flow('FA', 'A1', 'A2')}<group id="GBare" />
<subProcess id="Sub">${task('S1', { out: ['FS'] })}${task('S2', { in: ['FS'] })}${flow('FS', 'S1', 'S2')}<group id="GInSub" /></subProcess></process>
<process id="PB">${task('B1', { out: ['FB'] })}${task('B2', { in: ['FB'] })}${flow('FB', 'B1', 'B2')}</process>`,
      diagram(
        'Main',
        'C',
        shape('PoolA', [50, 50, 1000, 300]) +
          shape('A1', [120, 100, 100, 80]) +
          shape('A2', [320, 100, 100, 80]) +
          shape('GBare', [100, 80, 350, 130]) +
          shape('Sub', [500, 70, 500, 250], ' isExpanded="true"') +
          shape('S1', [550, 150, 100, 80]) +
          shape('S2', [750, 150, 100, 80]) +
          shape('GInSub', [530, 130, 360, 130]) +
          shape('PoolB', [50, 400, 1000, 200]) +
          shape('B1', [120, 450, 100, 80]) +
          shape('B2', [320, 450, 100, 80]) +
          shape('GAcross', [90, 60, 360, 500], '', label([100, 65, 40, 14])) +
          edge('FA', [[220, 140], [320, 140]]) +
          edge('FS', [[650, 190], [750, 190]]) +
          edge('FB', [[220, 490], [320, 490]]),
      ),
    ),
  ],
  [
    'labels on pools, lanes, tasks and flows, some without bounds',
    document(
      `<collaboration id="C"><participant id="Pool" name="Pool" processRef="P" /></collaboration>
<process id="P"><laneSet id="LS"><lane id="L" name="Lane">${refs(['A', 'B', 'G'])}</lane></laneSet>
${task('A', { out: ['F1'] })}<exclusiveGateway id="G" name="G?"><incoming>F1</incoming><outgoing>F2</outgoing></exclusiveGateway>${task('B', { in: ['F2'] })}
<sequenceFlow id="F1" name="first" sourceRef="A" targetRef="G" /><sequenceFlow id="F2" name="second" sourceRef="G" targetRef="B" /></process>`,
      diagram(
        'Main',
        'C',
        shape('Pool', [50, 50, 700, 250], '', label([55, 60, 20, 80])) +
          shape('L', [80, 50, 670, 250], '', '<bpmndi:BPMNLabel />') +
          shape('A', [150, 100, 100, 80], '', label([160, 120, 80, 40])) +
          shape('G', [350, 115, 50, 50], '', '<bpmndi:BPMNLabel />') +
          shape('B', [500, 100, 100, 80]) +
          edge('F1', [[250, 140], [350, 140]], '<bpmndi:BPMNLabel />') +
          edge('F2', [[400, 140], [500, 140]], label([420, 120.5, 33.3, 14.2])),
      ),
    ),
  ],
  [
    'a sequence flow across a sub-process border and a message flow from a catch event',
    document(
      `<collaboration id="C"><participant id="PoolA" processRef="PA" /><participant id="PoolB" processRef="PB" />
<messageFlow id="M" sourceRef="Catch" targetRef="B1" /></collaboration>
<process id="PA"><subProcess id="Sub">${task('Inside', { out: ['Across'] })}</subProcess>${task('Outside', { in: ['Across'], out: ['F'] })}
<intermediateCatchEvent id="Catch"><incoming>F</incoming><messageEventDefinition id="MED" /></intermediateCatchEvent>
${flow('Across', 'Inside', 'Outside')}${flow('F', 'Outside', 'Catch')}</process>
<process id="PB">${task('B1')}</process>`,
      diagram(
        'Main',
        'C',
        shape('PoolA', [50, 50, 800, 300]) +
          shape('Sub', [100, 80, 300, 200], ' isExpanded="true"') +
          shape('Inside', [150, 130, 100, 80]) +
          shape('Outside', [500, 130, 100, 80]) +
          shape('Catch', [700, 152, 36, 36]) +
          shape('PoolB', [50, 400, 800, 200]) +
          shape('B1', [670, 450, 100, 80]) +
          edge('Across', [[250, 170], [500, 170]]) +
          edge('F', [[600, 170], [700, 170]]) +
          edge('M', [[718, 188], [718, 450]]),
      ),
    ),
  ],
  [
    'connected tasks in lanes that no pool holds, beside a pool',
    document(
      `<collaboration id="C"><participant id="Pool" processRef="PA" /></collaboration>
<process id="PA">${task('A1')}</process>
<process id="PB"><laneSet id="LS"><lane id="L1">${refs(['B1', 'B2'])}</lane><lane id="L2">${refs(['B3'])}</lane></laneSet>
${task('B1', { out: ['F1'] })}${task('B2', { in: ['F1'], out: ['F2'] })}${task('B3', { in: ['F2'] })}${flow('F1', 'B1', 'B2')}${flow('F2', 'B2', 'B3')}</process>`,
      diagram(
        'Main',
        'C',
        shape('Pool', [50, 50, 700, 150]) +
          shape('A1', [120, 85, 100, 80]) +
          shape('L1', [80, 250, 670, 150]) +
          shape('L2', [80, 400, 670, 150]) +
          shape('B1', [120, 285, 100, 80]) +
          shape('B2', [320, 285, 100, 80]) +
          shape('B3', [520, 435, 100, 80]) +
          edge('F1', [[220, 325], [320, 325]]) +
          edge('F2', [[420, 325], [570, 325], [570, 435]]),
      ),
    ),
  ],
  [
    'an annotation and a group in a pool without a process, tied to a task of another pool',
    document(
      `<collaboration id="C"><participant id="PoolA" processRef="PA" /><participant id="Black" name="Partner" />
<textAnnotation id="Note"><text>Agreed</text></textAnnotation><association id="Tie" sourceRef="T" targetRef="Note" /><group id="G" /></collaboration>
<process id="PA">${task('T', { out: ['F'] })}${task('U', { in: ['F'] })}${flow('F', 'T', 'U')}</process>`,
      diagram(
        'Main',
        'C',
        shape('PoolA', [50, 50, 700, 200]) +
          shape('T', [120, 100, 100, 80]) +
          shape('U', [420, 100, 100, 80]) +
          shape('Black', [50, 300, 700, 200]) +
          shape('Note', [150, 350, 120, 40]) +
          shape('G', [120, 330, 300, 120]) +
          edge('F', [[220, 140], [420, 140]]) +
          edge('Tie', [[170, 180], [200, 350]]),
      ),
    ),
  ],
];
