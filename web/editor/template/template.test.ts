import { describe, expect, it } from 'vitest';
import { readXml, writeXml } from '../test-support/moddle';
import { newDiagramXml } from '.';

const EXPECTED_TEMPLATE = `<?xml version="1.0" encoding="UTF-8"?>
<bpmn:definitions
  xmlns:bpmn="http://www.omg.org/spec/BPMN/20100524/MODEL"
  xmlns:bpmndi="http://www.omg.org/spec/BPMN/20100524/DI"
  xmlns:dc="http://www.omg.org/spec/DD/20100524/DC"
  xmlns:di="http://www.omg.org/spec/DD/20100524/DI"
  xmlns:kiv="https://kivstrovo.example/schema/kiv/1.0"
  xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
  id="Definitions_1"
  targetNamespace="https://kivstrovo.example/workflow">

  <bpmn:process id="Process_1" name="Untitled Workflow" isExecutable="false">
    <bpmn:extensionElements>
      <kiv:workflowMeta
        description=""
        defaultModel="gpt-4o"
        targetLanguage=""
        targetFramework=""
        version="1.0" />
    </bpmn:extensionElements>
  </bpmn:process>

  <bpmndi:BPMNDiagram id="BPMNDiagram_1">
    <bpmndi:BPMNPlane id="BPMNPlane_1" bpmnElement="Process_1">
    </bpmndi:BPMNPlane>
  </bpmndi:BPMNDiagram>
</bpmn:definitions>`;

// What the writer makes of the template without an edit.
const EXPECTED_WRITTEN = `<?xml version="1.0" encoding="UTF-8"?>
<bpmn:definitions xmlns:bpmn="http://www.omg.org/spec/BPMN/20100524/MODEL" xmlns:bpmndi="http://www.omg.org/spec/BPMN/20100524/DI" xmlns:kiv="https://kivstrovo.example/schema/kiv/1.0" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" id="Definitions_1" targetNamespace="https://kivstrovo.example/workflow">
  <bpmn:process id="Process_1" name="Untitled Workflow" isExecutable="false">
    <bpmn:extensionElements>
      <kiv:workflowMeta description="" defaultModel="gpt-4o" targetLanguage="" targetFramework="" version="1.0" />
    </bpmn:extensionElements>
  </bpmn:process>
  <bpmndi:BPMNDiagram id="BPMNDiagram_1">
    <bpmndi:BPMNPlane id="BPMNPlane_1" bpmnElement="Process_1" />
  </bpmndi:BPMNDiagram>
</bpmn:definitions>
`;

describe('new-diagram template', () => {
  it('is the fixed 27-line text with the name inserted', () => {
    const xml = newDiagramXml('Untitled Workflow');
    expect(xml).toBe(EXPECTED_TEMPLATE);
    expect(xml.split('\n')).toHaveLength(27);
  });

  it('names the process "Untitled" by default', () => {
    expect(newDiagramXml()).toContain('<bpmn:process id="Process_1" name="Untitled" isExecutable="false">');
  });

  it('escapes a name that would otherwise break the document', async () => {
    const name = 'R&D "fast" <track>';
    const { definitions, warnings } = await readXml(newDiagramXml(name));
    expect(warnings).toEqual([]);
    expect(definitions.rootElements[0].name).toBe(name);
  });

  it('is written back in the writer layout without dc and di but with xsi', async () => {
    const { definitions } = await readXml(newDiagramXml('Untitled Workflow'));
    expect(await writeXml(definitions)).toBe(EXPECTED_WRITTEN);
  });
});
