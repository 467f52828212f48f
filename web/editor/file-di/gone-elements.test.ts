// Entries of deleted elements are left out of what is written, and come back
// with the undo; an element replaced under its id keeps its entries.
import { describe, expect, it } from 'vitest';
import { leaveOutGone } from './gone-elements';

function model() {
  const definitions: any = { id: 'Defs' };
  const process: any = { id: 'P', $parent: definitions };
  const kept: any = { id: 'Kept', $parent: process };
  const deleted: any = { id: 'Deleted', $parent: null };
  const replaced: any = { id: 'Replaced', $parent: null };
  const replacement: any = { id: 'Replaced', $parent: process };
  const entry = (element: any) => ({ id: `${element.id}_di`, bpmnElement: element });
  const main = { bpmnElement: process, planeElement: [entry(kept), entry(deleted), entry(replaced)] };
  const ofDeleted = { bpmnElement: deleted, planeElement: [entry(kept)] };
  definitions.diagrams = [{ plane: main }, { plane: ofDeleted }];
  const named = new Set([process, kept, deleted, replaced]);
  const drawn = new Map([['Replaced', replacement]]);
  return { definitions, named, byId: (id: string) => drawn.get(id) };
}

const written = (definitions: any) =>
  definitions.diagrams.map((diagram: any) => diagram.plane.planeElement.map((entry: any) => entry.id));

describe('leaveOutGone', () => {
  it('leaves out the entries and the plane of a deleted element, keeps a replaced one, and undoes', () => {
    const { definitions, named, byId } = model();
    const before = written(definitions);
    const undo: (() => void)[] = [];
    leaveOutGone(definitions, named, byId, undo);
    expect(written(definitions)).toEqual([['Kept_di', 'Replaced_di']]);
    undo.reverse().forEach((step) => step());
    expect(written(definitions)).toEqual(before);
  });

  it('changes nothing while every named element is in the model', () => {
    const { definitions, byId } = model();
    const undo: (() => void)[] = [];
    // Elements the file did not name when it opened are not judged.
    leaveOutGone(definitions, new Set(), byId, undo);
    expect(undo).toEqual([]);
  });
});
