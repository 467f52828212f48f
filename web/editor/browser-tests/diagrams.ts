// Documents for the real-engine cases: tasks, events and flows with
// diagram interchange, laid out on a grid.
import { BPMN_DI_NS, BPMN_MODEL_NS, DD_DC_NS, DD_DI_NS, KIV_NS } from '../namespace';

export interface NodeSpec {
  id: string;
  type?: string;
  attrs?: string;
  content?: string;
}

export interface FlowSpec {
  id: string;
  from: string;
  to: string;
}

const SIZES: Record<string, [number, number]> = {
  startEvent: [36, 36],
  endEvent: [36, 36],
  intermediateThrowEvent: [36, 36],
  intermediateCatchEvent: [36, 36],
  exclusiveGateway: [50, 50],
  parallelGateway: [50, 50],
};

export function diagram(nodes: NodeSpec[], flows: FlowSpec[] = [], processExtras = '', columns = 8): string {
  const position = new Map<string, { x: number; y: number; w: number; h: number }>();
  nodes.forEach((node, index) => {
    const [w, h] = SIZES[node.type ?? 'task'] ?? [100, 80];
    position.set(node.id, { x: 100 + (index % columns) * 180, y: 100 + Math.floor(index / columns) * 150, w, h });
  });
  const semantic = nodes
    .map((node) => `<bpmn:${node.type ?? 'task'} id="${node.id}" ${node.attrs ?? ''}>${node.content ?? ''}</bpmn:${node.type ?? 'task'}>`)
    .join('\n');
  const flowXml = flows
    .map((flow) => `<bpmn:sequenceFlow id="${flow.id}" sourceRef="${flow.from}" targetRef="${flow.to}" />`)
    .join('\n');
  const shapes = nodes
    .map((node) => {
      const p = position.get(node.id)!;
      return `<bpmndi:BPMNShape id="${node.id}_di" bpmnElement="${node.id}"><dc:Bounds x="${p.x}" y="${p.y}" width="${p.w}" height="${p.h}" /></bpmndi:BPMNShape>`;
    })
    .join('\n');
  const edges = flows
    .map((flow) => {
      const a = position.get(flow.from)!;
      const b = position.get(flow.to)!;
      return `<bpmndi:BPMNEdge id="${flow.id}_di" bpmnElement="${flow.id}"><di:waypoint x="${a.x + a.w}" y="${a.y + a.h / 2}" /><di:waypoint x="${b.x}" y="${b.y + b.h / 2}" /></bpmndi:BPMNEdge>`;
    })
    .join('\n');
  return `<?xml version="1.0" encoding="UTF-8"?>
<bpmn:definitions xmlns:bpmn="${BPMN_MODEL_NS}" xmlns:bpmndi="${BPMN_DI_NS}" xmlns:dc="${DD_DC_NS}" xmlns:di="${DD_DI_NS}" xmlns:kiv="${KIV_NS}" xmlns:bioc="http://bpmn.io/schema/bpmn/biocolor/1.0" id="Definitions_1" targetNamespace="urn:test">
<bpmn:process id="Process_1" isExecutable="false">${processExtras}
${semantic}
${flowXml}
</bpmn:process>
<bpmndi:BPMNDiagram id="BPMNDiagram_1"><bpmndi:BPMNPlane id="BPMNPlane_1" bpmnElement="Process_1">
${shapes}
${edges}
</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>
</bpmn:definitions>`;
}

export const metaWith = (entries: [string, string][]) =>
  `<bpmn:extensionElements><kiv:workflowMeta version="1.0">${entries
    .map(([stepType, description]) => `<kiv:taskTypeEntry stepType="${stepType}" description="${description}" />`)
    .join('')}</kiv:workflowMeta></bpmn:extensionElements>`;
