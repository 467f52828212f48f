// What the editor adds to a file's model is written so that the next read
// gives it back: new elements in their own namespace where the file rebinds
// a prefix.
import { describe, expect, it } from 'vitest';
import { BPMN_DI_NS, BPMN_MODEL_NS, DD_DC_NS, DD_DI_NS } from '../namespace';
import { createModdle, readXml, writeXml } from '../test-support/moddle';

const file = (process: string, plane: string) => `<?xml version="1.0" encoding="UTF-8"?>
<bpmn:definitions xmlns:bpmn="${BPMN_MODEL_NS}" xmlns:bpmndi="${BPMN_DI_NS}" xmlns:dc="${DD_DC_NS}" xmlns:di="${DD_DI_NS}" id="D" targetNamespace="urn:x">
<bpmn:process id="P">${process}</bpmn:process>
<bpmndi:BPMNDiagram id="BD"><bpmndi:BPMNPlane id="BP" bpmnElement="P">${plane}</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>
</bpmn:definitions>`;

const edgeFile = () =>
  file(
    '<bpmn:task id="A" /><bpmn:task id="B" /><bpmn:sequenceFlow id="F" sourceRef="A" targetRef="B" />',
    `<di:BPMNEdge xmlns:di="${BPMN_DI_NS}" id="F_di" bpmnElement="F">` +
      `<di:waypoint xmlns:di="${DD_DI_NS}" x="1" y="2" /><di:waypoint xmlns:di="${DD_DI_NS}" x="3" y="4" /></di:BPMNEdge>`,
  );

describe('written after an edit', () => {
  it.each([
    ['all waypoints new', (moddle: any, edge: any) => (edge.waypoint = [moddle.create('dc:Point', { x: 5, y: 6 }), moddle.create('dc:Point', { x: 7, y: 8 })])],
    ['one waypoint added', (moddle: any, edge: any) => edge.waypoint.push(moddle.create('dc:Point', { x: 5, y: 6 }))],
  ])('new waypoints of an edge that rebinds the di prefix read back (%s)', async (_, edit) => {
    const moddle = createModdle();
    const { definitions } = await readXml(edgeFile(), moddle);
    const edge = definitions.diagrams[0].plane.planeElement[0];
    edit(moddle, edge);
    const expected = edge.waypoint.map(({ x, y }: any) => [x, y]);
    const written = await writeXml(definitions, moddle);
    const again = await readXml(written, createModdle());
    expect(again.warnings).toEqual([]);
    expect(again.definitions.diagrams[0].plane.planeElement[0].waypoint.map(({ x, y }: any) => [x, y])).toEqual(expected);
    // The model is as before the write; the file's own waypoints keep their one declaration.
    expect(edge.waypoint.at(-1).$attrs).toEqual({});
    expect(written.match(/xmlns:di=/g)?.length).toBe(2 + edge.waypoint.length);
  });

  it('keeps the file as it was where no prefix is rebound', async () => {
    const moddle = createModdle();
    const { definitions } = await readXml(file('<bpmn:task id="A" />', ''), moddle);
    expect(await writeXml(definitions, moddle)).not.toContain('<bpmndi:BPMNPlane id="BP" bpmnElement="P" xmlns');
  });
});
