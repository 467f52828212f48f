// The Properties panel shows what the diagram holds and writes back only
// what the user changed, in the real program with real keys and pointer:
// a diagram opened while the panel shows the blank one (both have the
// process "Process_1") gets a form of its own, and a save after editing
// only its description keeps its name and version; a name broken over lines
// on the canvas keeps its break through an edit in the panel.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { pointerSteps, waitFor } from './harness.mjs';
import { shapeCss, startScreen, tasksDiagram } from './screen-support.mjs';

const SUPPORT_TRIAGE = `<?xml version="1.0" encoding="UTF-8"?>
<bpmn:definitions xmlns:bpmn="http://www.omg.org/spec/BPMN/20100524/MODEL"
  xmlns:bpmndi="http://www.omg.org/spec/BPMN/20100524/DI" xmlns:dc="http://www.omg.org/spec/DD/20100524/DC"
  xmlns:kiv="https://kivstrovo.example/schema/kiv/1.0" id="Definitions_1" name="Support triage" targetNamespace="https://kivstrovo.example/workflow">
  <bpmn:process id="Process_1" name="Support triage" isExecutable="false">
    <bpmn:extensionElements>
      <kiv:workflowMeta description="Routes tickets" defaultModel="" targetLanguage="" targetFramework="" version="2.3" />
    </bpmn:extensionElements>
    <bpmn:task id="Task_1" name="Read ticket" />
  </bpmn:process>
  <bpmndi:BPMNDiagram id="BPMNDiagram_1">
    <bpmndi:BPMNPlane id="BPMNPlane_1" bpmnElement="Process_1">
      <bpmndi:BPMNShape id="Task_1_di" bpmnElement="Task_1"><dc:Bounds x="300" y="150" width="100" height="80" /></bpmndi:BPMNShape>
    </bpmndi:BPMNPlane>
  </bpmndi:BPMNDiagram>
</bpmn:definitions>
`;

// The texts of the diagram form as shown.
const diagramForm = (session) =>
  session.execute(`const form = document.querySelector('.workflow-meta-form');
    return form && [...form.querySelectorAll('input, textarea')].map((field) => field.value);`);

const indicator = (session) => session.execute('return document.querySelector(".status-indicator")?.textContent');

// Key names of the X server for the letters and blanks of a text.
const keysOf = (text) => [...text].map((c) => (c === ' ' ? 'space' : c));

test('a diagram opened with the Properties panel open shows its own texts; editing only its description keeps its name and version', async () => {
  const screen = await startScreen();
  const { session, desktop, dialogs } = screen;
  try {
    screen.keys('ctrl+backslash');
    await waitFor('the blank diagram\'s form', async () => (await diagramForm(session))?.[0] === 'Untitled Workflow');
    await screen.shot('diagram-form-blank');

    const file = join(desktop.home, 'support-triage.kiv');
    writeFileSync(file, SUPPORT_TRIAGE);
    dialogs.answer(file);
    screen.keys('ctrl+o');
    await session.waitForScript('the opened diagram', 'return !!document.querySelector(\'.djs-shape[data-element-id="Task_1"]\')');
    assert.deepEqual(await diagramForm(session), ['Support triage', '2.3', 'Routes tickets']);
    await screen.shot('diagram-form-opened');

    await screen.click('.workflow-meta-form textarea');
    screen.keys('ctrl+End', ...keysOf(' by team'));
    await waitFor('the keys in the description', async () => (await diagramForm(session))[2] === 'Routes tickets by team');
    // A save right after the typing writes it: pending edits are applied first.
    writeFileSync(file, '');
    screen.keys('ctrl+s');
    const saved = await waitFor('the save', () => readFileSync(file, 'utf8') || undefined);
    assert.match(saved, /<bpmn:definitions [^>]*name="Support triage"/);
    assert.match(saved, /<bpmn:process id="Process_1" name="Support triage"/);
    const meta = saved.match(/<kiv:workflowMeta [^>]*>/)?.[0] ?? '';
    assert.match(meta, /version="2\.3"/);
    assert.match(meta, /description="Routes tickets by team"/);
    assert.deepEqual(await diagramForm(session), ['Support triage', '2.3', 'Routes tickets by team']);
    assert.equal(await indicator(session), 'Saved');
  } finally {
    await screen.close();
  }
});

test('a name broken over lines on the canvas shows in the Name field with its break, and an edit there keeps it', async () => {
  const screen = await startScreen({ diagram: tasksDiagram([{ id: 'Task_n', name: 'Draft', x: 300, y: 200 }]), waitFor: shapeCss('Task_n') });
  const { session, desktop } = screen;
  const nameField = () => session.execute('const f = document.getElementById("Name"); return f && [f.tagName, f.value];');
  try {
    screen.keys('ctrl+backslash');
    await session.waitForScript('the Properties panel', 'return !!document.querySelector(".properties-panel")');
    const task = await screen.centreOf(shapeCss('Task_n'));
    pointerSteps(desktop, `move:${screen.at(task)}`, 'wait:100', 'click', 'wait:60', 'click');
    await session.waitForScript('the label editor', 'return !!document.activeElement?.classList.contains("djs-direct-editing-content")');
    screen.keys('ctrl+a', ...keysOf('customer'), 'shift+Return', ...keysOf('history'), 'Return');
    await waitFor('the name on the canvas', () => session.execute(`return document.querySelector(arguments[0]).textContent.includes('history')`, [shapeCss('Task_n')]));
    await screen.click(shapeCss('Task_n'));
    await waitFor('the name in the field', async () => JSON.stringify(await nameField()) === JSON.stringify(['TEXTAREA', 'customer\nhistory']));
    await screen.shot('name-field-lines');

    await screen.click('#Name');
    screen.keys('ctrl+End', ...keysOf(' log'));
    await waitFor('the keys in the field', async () => (await nameField())?.[1] === 'customer\nhistory log');
    const file = join(desktop.home, 'screen.kiv');
    writeFileSync(file, '');
    screen.keys('ctrl+s');
    const saved = await waitFor('the save', () => readFileSync(file, 'utf8') || undefined);
    assert.match(saved, /<bpmn:task id="Task_n" name="customer&#10;history log"/);
  } finally {
    await screen.close();
  }
});
