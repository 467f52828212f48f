// Small documents and fakes for the format and step-type tests.
import type { Element } from 'bpmn-js/lib/model/Types';
import type ElementRegistry from 'diagram-js/lib/core/ElementRegistry';
import type { ModdleElement } from 'moddle';
import { BPMN_DI_NS, BPMN_MODEL_NS, DD_DC_NS, KIV_NS } from '../namespace';

/** A document with the given process content and a shape for each task id. */
export function diagramWith(processContent: string, shapeIds: string[] = []): string {
  const shapes = shapeIds
    .map(
      (id, index) =>
        `<bpmndi:BPMNShape id="${id}_di" bpmnElement="${id}"><dc:Bounds x="${index * 150}" y="0" width="100" height="80" /></bpmndi:BPMNShape>`,
    )
    .join('');
  return `<?xml version="1.0" encoding="UTF-8"?>
<bpmn:definitions xmlns:bpmn="${BPMN_MODEL_NS}" xmlns:bpmndi="${BPMN_DI_NS}" xmlns:dc="${DD_DC_NS}" xmlns:kiv="${KIV_NS}" id="Definitions_1" targetNamespace="urn:test">
<bpmn:process id="Process_1">${processContent}</bpmn:process>
<bpmndi:BPMNDiagram id="BPMNDiagram_1"><bpmndi:BPMNPlane id="BPMNPlane_1" bpmnElement="Process_1">${shapes}</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>
</bpmn:definitions>`;
}

/** Applies property updates the way the toolkit's command does. */
export function recordingModeling() {
  const calls: { element: Pick<Element, 'businessObject'>; properties: Record<string, unknown> }[] = [];
  return {
    calls,
    updateProperties(element: Pick<Element, 'businessObject'>, properties: Record<string, unknown>) {
      calls.push({ element, properties });
      for (const [key, value] of Object.entries(properties)) element.businessObject.set(key, value);
    },
  };
}

/** The diagram elements the toolkit would register for a process's flow elements. */
export function registryOf(...businessObjects: ModdleElement[]): Pick<ElementRegistry, 'getAll'> {
  const elements = businessObjects.map((bo) => ({ id: bo.id, type: bo.$type, businessObject: bo }));
  return { getAll: () => elements };
}

export function flowElements(definitions: ModdleElement): ModdleElement[] {
  return definitions.rootElements.flatMap((root: ModdleElement) => root.flowElements ?? []);
}
