// One user action is one undo step, with real keys through the X server: a
// delete that takes a step type's last task takes its entry with it, one
// Ctrl+Z brings both back and one Ctrl+Shift+Z takes both again.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';

import { launchWithDiagram, pointerSteps, pressKeysAt, viewportOrigin, waitFor } from './harness.mjs';

const ENTRY_RULE = '<kiv:taskTypeEntry stepType="rule" description="Written by hand" />';
const ENTRY_TOOL = '<kiv:taskTypeEntry stepType="tool" description="Mine" />';
const DIAGRAM = `<?xml version="1.0" encoding="UTF-8"?>
<bpmn:definitions xmlns:bpmn="http://www.omg.org/spec/BPMN/20100524/MODEL"
  xmlns:bpmndi="http://www.omg.org/spec/BPMN/20100524/DI" xmlns:dc="http://www.omg.org/spec/DD/20100524/DC"
  xmlns:kiv="https://kivstrovo.example/schema/kiv/1.0" id="Definitions_u" targetNamespace="http://bpmn.io/schema/bpmn">
  <bpmn:process id="Process_u" isExecutable="false">
    <bpmn:extensionElements><kiv:workflowMeta version="1.0">${ENTRY_RULE}${ENTRY_TOOL}</kiv:workflowMeta></bpmn:extensionElements>
    <bpmn:task id="Task_rule" name="R" kiv:stepType="rule" />
    <bpmn:task id="Task_tool" name="T" kiv:stepType="tool" />
  </bpmn:process>
  <bpmndi:BPMNDiagram id="Diagram_u">
    <bpmndi:BPMNPlane id="Plane_u" bpmnElement="Process_u">
      <bpmndi:BPMNShape id="Task_rule_di" bpmnElement="Task_rule"><dc:Bounds x="300" y="150" width="100" height="80" /></bpmndi:BPMNShape>
      <bpmndi:BPMNShape id="Task_tool_di" bpmnElement="Task_tool"><dc:Bounds x="520" y="150" width="100" height="80" /></bpmndi:BPMNShape>
    </bpmndi:BPMNPlane>
  </bpmndi:BPMNDiagram>
</bpmn:definitions>
`;

describe('undo steps with real keys', () => {
  let desktop;
  let app;
  let session;
  let file;
  const shapeCss = (id) => `.djs-shape[data-element-id="${id}"]`;
  const hasShape = (id) => session.execute(`return !!document.querySelector(arguments[0])`, [shapeCss(id)]);
  // Saves with Ctrl+S and answers the file once it has changed.
  const save = async () => {
    writeFileSync(file, '');
    pressKeysAt(desktop, 640, 400, 'ctrl+s');
    await waitFor('the save', () => readFileSync(file, 'utf8').length > 0, 10000);
    return readFileSync(file, 'utf8');
  };
  const entriesIn = (xml) => [...xml.matchAll(/<kiv:taskTypeEntry [^>]*\/>/g)].map((match) => match[0]);

  before(async () => {
    ({ desktop, app, session, file } = await launchWithDiagram('steps.kiv', DIAGRAM, 'Task_tool'));
  });

  after(async () => {
    await app?.close();
    await desktop?.stop();
  });

  it('Delete of the last Rule task, then one Ctrl+Z and one Ctrl+Shift+Z', async () => {
    const origin = await viewportOrigin(desktop, session);
    const centre = await session.execute(
      `const r = document.querySelector(arguments[0]).getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 };`,
      [shapeCss('Task_rule')],
    );
    pointerSteps(desktop, `move:${Math.round(origin.x + centre.x)},${Math.round(origin.y + centre.y)}`, 'wait:100', 'click');
    await session.waitForScript('the task selected', `return document.querySelector('${shapeCss('Task_rule')}').classList.contains('selected')`, 5000);

    pressKeysAt(desktop, 640, 400, 'Delete');
    await waitFor('the task gone', async () => !(await hasShape('Task_rule')), 5000);
    assert.deepEqual(entriesIn(await save()), [ENTRY_TOOL]);

    pressKeysAt(desktop, 640, 400, 'ctrl+z');
    await waitFor('the task back', () => hasShape('Task_rule'), 5000);
    // The entry comes back as it was, the description written by hand included.
    assert.deepEqual(entriesIn(await save()), [ENTRY_RULE, ENTRY_TOOL]);

    pressKeysAt(desktop, 640, 400, 'ctrl+shift+z');
    await waitFor('the task gone again', async () => !(await hasShape('Task_rule')), 5000);
    assert.deepEqual(entriesIn(await save()), [ENTRY_TOOL]);
    assert.equal(await hasShape('Task_tool'), true);
  });
});
