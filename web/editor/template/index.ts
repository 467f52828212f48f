// The document every new diagram starts from.
import { BPMN_DI_NS, BPMN_MODEL_NS, DD_DC_NS, DD_DI_NS, KIV_NS, WORKFLOW_NS, XSI_NS } from '../namespace';

/** Values of every `kiv:workflowMeta` the program creates. */
export const WORKFLOW_META_DEFAULTS = Object.freeze({
  description: '',
  defaultModel: 'gpt-4o',
  targetLanguage: '',
  targetFramework: '',
  version: '1.0',
});

export const DEFAULT_DIAGRAM_NAME = 'Untitled';

// The name lands inside a double-quoted attribute: escape what would end it
// or start markup, so any name still gives a readable document.
function escapeAttribute(text: string): string {
  return text
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

export function newDiagramXml(name: string = DEFAULT_DIAGRAM_NAME): string {
  const meta = WORKFLOW_META_DEFAULTS;
  return [
    '<?xml version="1.0" encoding="UTF-8"?>',
    '<bpmn:definitions',
    `  xmlns:bpmn="${BPMN_MODEL_NS}"`,
    `  xmlns:bpmndi="${BPMN_DI_NS}"`,
    `  xmlns:dc="${DD_DC_NS}"`,
    `  xmlns:di="${DD_DI_NS}"`,
    `  xmlns:kiv="${KIV_NS}"`,
    `  xmlns:xsi="${XSI_NS}"`,
    '  id="Definitions_1"',
    `  targetNamespace="${WORKFLOW_NS}">`,
    '',
    `  <bpmn:process id="Process_1" name="${escapeAttribute(name)}" isExecutable="false">`,
    '    <bpmn:extensionElements>',
    '      <kiv:workflowMeta',
    `        description="${meta.description}"`,
    `        defaultModel="${meta.defaultModel}"`,
    `        targetLanguage="${meta.targetLanguage}"`,
    `        targetFramework="${meta.targetFramework}"`,
    `        version="${meta.version}" />`,
    '    </bpmn:extensionElements>',
    '  </bpmn:process>',
    '',
    '  <bpmndi:BPMNDiagram id="BPMNDiagram_1">',
    '    <bpmndi:BPMNPlane id="BPMNPlane_1" bpmnElement="Process_1">',
    '    </bpmndi:BPMNPlane>',
    '  </bpmndi:BPMNDiagram>',
    '</bpmn:definitions>',
  ].join('\n');
}
