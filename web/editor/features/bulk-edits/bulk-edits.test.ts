import { describe, expect, it } from 'vitest';
import EventBus from 'diagram-js/lib/core/EventBus';
import BpmnOrderingProvider from 'bpmn-js/lib/features/ordering/BpmnOrderingProvider';
import { createModdle } from '../../test-support/moddle';
import { orderingMemo, removedWith } from '.';
import DrawnOncePerChange from './DrawnOncePerChange';

describe('what goes with removed elements', () => {
  it('takes children, labels, attached shapes and connections at any of them, once each', () => {
    const node = (name: string, related: Record<string, any[]> = {}): any => ({ name, ...related });
    const label = node('label');
    const flowIn = node('flow in');
    const inner = node('inner', { incoming: [flowIn] });
    const boundary = node('boundary');
    const sub = node('sub', { children: [inner], labels: [label], attachers: [boundary] });
    const other = node('other', { outgoing: [flowIn] });
    const removed = removedWith([sub, inner]);
    expect([...removed].map((element: any) => element.name).sort()).toEqual(['boundary', 'flow in', 'inner', 'label', 'sub']);
    expect(removed.has(other)).toBe(false);
  });
});

// A small random generator, so that a failing sequence can be replayed.
function random(seed: number) {
  return () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
}

describe('ordering memo', () => {
  const moddle = createModdle();
  let ids = 0;
  const element = (type: string, parent?: any) => {
    const made: any = { id: `E${ids++}`, type, businessObject: moddle.create(type), children: [], parent };
    if (parent) parent.children.push(made);
    return made;
  };

  it.each([1, 7, 42, 1234])('answers as the toolkit scan does through random moves and creations (seed %i)', (seed) => {
    const next = random(seed);
    const pick = <T>(items: T[]) => items[Math.floor(next() * items.length)];
    const canvas = { findRoot: () => process, getRootElement: () => process };
    const toolkit = new (BpmnOrderingProvider as any)(new EventBus(), canvas);
    const scan = toolkit.getOrdering;
    const memo = orderingMemo(scan);

    const process = element('bpmn:Process');
    const sub = element('bpmn:SubProcess', process);
    const containers = [process, sub];
    const types = ['bpmn:Task', 'bpmn:Task', 'bpmn:SequenceFlow', 'bpmn:TextAnnotation', 'bpmn:BoundaryEvent', 'bpmn:Group', 'bpmn:ExclusiveGateway'];
    const all = [sub];
    for (let index = 0; index < 40; index++) all.push(element(pick(types), pick(containers)));

    for (let step = 0; step < 400; step++) {
      if (next() < 0.05) {
        all.push(element(pick(types), pick(containers)));
        memo.forget();
        continue;
      }
      const moved = pick(all.filter((candidate) => candidate !== sub));
      const target = pick(containers);
      const expected = scan(moved, target);
      const answer = memo.getOrdering(moved, target);
      expect(answer, `step ${step}`).toEqual(expected);
      // As the toolkit's move does: out of the old parent, into the new one.
      const parent = answer!.parent;
      moved.parent.children.splice(moved.parent.children.indexOf(moved), 1);
      if (answer!.index === -1) parent.children.push(moved);
      else parent.children.splice(answer!.index, 0, moved);
      moved.parent = parent;
    }
  });
});

describe('drawn once per change', () => {
  function toolkit() {
    const eventBus = new EventBus();
    const drawn: string[] = [];
    const outline = { _updateMultiSelectionOutline: (elements: string[]) => drawn.push(`outline ${elements.join(',')}`) };
    const resizeHandles = {
      removeResizers: () => drawn.push('no handles'),
      addResizer: (element: string) => drawn.push(`handles ${element}`),
    };
    let reads = 0;
    const selection = { get: () => (reads++, ['A', 'B', 'C']) };
    new DrawnOncePerChange(eventBus as any, outline, resizeHandles, selection);
    // As the toolkit's listeners do for every changed element that is selected.
    const onChanged = (elements: string[]) => {
      for (const element of elements) {
        outline._updateMultiSelectionOutline(selection.get() as string[]);
        resizeHandles.removeResizers();
        resizeHandles.addResizer(element);
      }
    };
    return { eventBus, drawn, onChanged, reads: () => reads, outline, resizeHandles };
  }

  it('draws what the last change asked for, once, after the batch', () => {
    const { eventBus, drawn, onChanged, reads } = toolkit();
    eventBus.on('elements.changed', (event: any) => onChanged(event.elements));
    eventBus.fire('elements.changed', { elements: ['A', 'B', 'C'] });
    expect(drawn).toEqual(['no handles', 'handles C', 'outline A,B,C']);
    expect(reads()).toBe(1);
  });

  it('draws at once outside a batch, and after a batch that a listener broke off', async () => {
    const { eventBus, drawn, onChanged, outline } = toolkit();
    outline._updateMultiSelectionOutline(['A']);
    expect(drawn).toEqual(['outline A']);
    eventBus.on('elements.changed', (event: any) => {
      onChanged(event.elements);
      throw new Error('a listener fails');
    });
    expect(() => eventBus.fire('elements.changed', { elements: ['B'] })).toThrow();
    await Promise.resolve();
    expect(drawn).toEqual(['outline A', 'no handles', 'handles B', 'outline A,B,C']);
  });
});
