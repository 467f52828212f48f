import { get } from 'svelte/store';
import { selectionStore } from '../../selection';
import { BPMN_DI_NS, BPMN_MODEL_NS, DD_DC_NS, KIV_NS } from '../../namespace';
import { diagram } from '../diagrams';
import { openEditor } from '../editor-fixture';
import { equal, nextTurn, test, truthy } from '../harness';

test('the selection store holds the first selected element, or the root', async () => {
  const editor = await openEditor({
    xml: diagram([{ id: 'A', attrs: 'kiv:stepType="context"' }, { id: 'B' }, { id: 'C', type: 'startEvent' }]),
  });
  const selection = editor.service('selection');
  truthy(get(selectionStore).modeler, 'modeler published');
  selection.select([editor.element('A'), editor.element('B'), editor.element('C')]);
  equal([get(selectionStore).element?.id, get(selectionStore).stepType], ['A', 'context'], 'three selected');
  selection.select([]);
  equal([get(selectionStore).element?.type, get(selectionStore).stepType], ['bpmn:Process', ''], 'nothing selected');
  editor.close();
});

test('undoing a kind change restores the selected step type', async () => {
  const editor = await openEditor({ xml: diagram([{ id: 'A', attrs: 'kiv:stepType="context"' }]) });
  editor.service('selection').select(editor.element('A'));
  editor.service('modeling').updateProperties(editor.element('A'), { stepType: 'rule' });
  equal(get(selectionStore).stepType, 'rule', 'after change');
  editor.component.undo();
  equal(get(selectionStore).stepType, 'context', 'after undo');
  editor.close();
});

const DRILL_DOWN = `<?xml version="1.0" encoding="UTF-8"?>
<bpmn:definitions xmlns:bpmn="${BPMN_MODEL_NS}" xmlns:bpmndi="${BPMN_DI_NS}" xmlns:dc="${DD_DC_NS}" xmlns:kiv="${KIV_NS}" id="D" targetNamespace="urn:test">
<bpmn:process id="Process_1"><bpmn:subProcess id="Sub_1"><bpmn:task id="Inner" kiv:stepType="rule" /></bpmn:subProcess></bpmn:process>
<bpmndi:BPMNDiagram id="BD"><bpmndi:BPMNPlane id="BP" bpmnElement="Process_1">
<bpmndi:BPMNShape id="Sub_1_di" bpmnElement="Sub_1" isExpanded="false"><dc:Bounds x="100" y="100" width="100" height="80" /></bpmndi:BPMNShape>
</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>
<bpmndi:BPMNDiagram id="BD2"><bpmndi:BPMNPlane id="BP2" bpmnElement="Sub_1">
<bpmndi:BPMNShape id="Inner_di" bpmnElement="Inner"><dc:Bounds x="100" y="100" width="100" height="80" /></bpmndi:BPMNShape>
</bpmndi:BPMNPlane></bpmndi:BPMNDiagram></bpmn:definitions>`;

test('inside a collapsed sub-process the entries still go to the process', async () => {
  const editor = await openEditor({ xml: DRILL_DOWN });
  const canvas = editor.service('canvas');
  canvas.setRootElement(canvas.findRoot('Sub_1_plane'));
  const bo = editor.service('bpmnFactory').create('bpmn:Task', { stepType: 'tool' });
  const shape = editor.service('elementFactory').createShape({ type: 'bpmn:Task', businessObject: bo });
  editor.service('modeling').createShape(shape, { x: 400, y: 200 }, canvas.getRootElement());
  await nextTurn();
  equal(editor.entries().map(([stepType]) => stepType), ['rule', 'tool'], 'process entries');
  const xml: string = await editor.component.getXml();
  equal(xml.match(/<kiv:workflowMeta/g)?.length, 1, 'one meta');
  truthy(/<bpmn:process id="Process_1">\s*<bpmn:extensionElements>\s*<kiv:workflowMeta/.test(xml), 'meta on the process');
  editor.close();
});

test('pasting and replacing keep plain attributes', async () => {
  const editor = await openEditor({
    xml: diagram([
      { id: 'Story', attrs: 'kiv:stepType="story" kiv:acceptanceCriteria="done" persona="Ops lead"' },
      { id: 'Start', type: 'startEvent', attrs: 'notes="why we start"' },
    ]),
  });
  const registry = editor.service('elementRegistry');
  const before = new Set(registry.getAll().map((element: any) => element.id));
  editor.service('copyPaste').copy([editor.element('Story')]);
  editor.service('copyPaste').paste({ element: editor.service('canvas').getRootElement(), point: { x: 600, y: 500 } });
  const pasted = registry.getAll().find((element: any) => !before.has(element.id) && element.type === 'bpmn:Task');
  equal([pasted?.businessObject.stepType, pasted?.businessObject.acceptanceCriteria, pasted?.businessObject.$attrs.persona], ['story', 'done', 'Ops lead'], 'pasted task');

  const replaced = editor.service('bpmnReplace').replaceElement(editor.element('Start'), {
    type: 'bpmn:StartEvent',
    eventDefinitionType: 'bpmn:TimerEventDefinition',
  });
  equal(replaced.businessObject.$attrs.notes, 'why we start', 'replaced start event');
  editor.close();
});
