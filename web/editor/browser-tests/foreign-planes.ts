// Documents whose diagram planes hold entries of elements they do not own:
// a sub-process's plane holding the process, a task of the process, another
// sub-process's content or what a sub-process on it holds, and the process's
// plane holding the content of a sub-process that has a plane of its own; a
// plane that names a task.
import { BPMN_DI_NS, BPMN_MODEL_NS, DD_DC_NS } from '../namespace';

// One process with sub-processes nested two deep; the planes vary. A plane
// is its element and its entries: an element's id, followed by - for a
// collapsed sub-process and + for an expanded one. The collaboration C has
// the pool Pool of P.
function file(planes: [string, string][]): string {
  const pooled = planes.some(([element]) => element === 'C');
  const shapes = (plane: string, entries: string, row: number) =>
    entries
      .split(' ')
      .map((entry, column) => {
        const [, element, flag] = /^(\w+)([+-]?)$/.exec(entry)!;
        const expanded = flag ? ` isExpanded="${flag === '+'}"` : '';
        const [width, height] = element === 'Pool' ? [1200, 600] : [100, 80];
        const bounds = `x="${100 + column * 150}" y="${100 + row * 120}" width="${width}" height="${height}"`;
        return `<bpmndi:BPMNShape id="${plane}_${element}" bpmnElement="${element}"${expanded}><dc:Bounds ${bounds} /></bpmndi:BPMNShape>`;
      })
      .join('');
  const diagrams = planes.map(
    ([element, entries], row) =>
      `<bpmndi:BPMNDiagram id="D_${element}"><bpmndi:BPMNPlane id="${element}_plane" bpmnElement="${element}">${shapes(element, entries, row)}</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>`,
  );
  return `<?xml version="1.0" encoding="UTF-8"?>
<definitions xmlns="${BPMN_MODEL_NS}" xmlns:bpmndi="${BPMN_DI_NS}" xmlns:dc="${DD_DC_NS}" id="Defs" targetNamespace="urn:x">
${pooled ? '<collaboration id="C"><participant id="Pool" processRef="P" /></collaboration>' : ''}
<process id="P"><subProcess id="A"><subProcess id="Inner"><task id="Deep" /></subProcess><task id="Near" /></subProcess>
<subProcess id="B"><task id="InB" /></subProcess><task id="Top" /></process>
${diagrams.join('\n')}
</definitions>`;
}

export const foreignPlanes: [string, string][] = [
  ['the process and a task of it on a collapsed plane', file([['P', 'A- Inner Near Deep Top'], ['A', 'P Top']])],
  ['a collapsed plane holding what a collapsed sub-process on it holds', file([['C', 'Pool A- Deep B- InB'], ['A', 'Inner- Near']])],
  ['the same with that sub-process expanded', file([['P', 'A- Deep Top'], ['A', 'Inner+ Near']])],
  ["another sub-process's content on a collapsed plane", file([['P', 'A- B- Top'], ['A', 'Near InB Inner- Deep']])],
  ['a collapsed sub-process and its content on another plane only', file([['C', 'Pool A- Top'], ['A', 'Near B- InB']])],
  ['an expanded sub-process with a plane of its own', file([['P', 'A+ Inner- Near Deep Top'], ['A', 'Near Top']])],
  ['a second plane naming a task', file([['P', 'A- Inner Near Deep Top'], ['Top', 'Near']])],
  ['planes nested two deep, the deepest holding the process', file([['C', 'Pool A- B-'], ['A', 'Inner- Near'], ['Inner', 'Deep P']])],
];
