import { afterEach, describe, expect, it, vi } from 'vitest';
import EventBus from 'diagram-js/lib/core/EventBus';
import GraphicsFactory from 'diagram-js/lib/core/GraphicsFactory';
import MultiSelectionOutline from 'diagram-js/lib/features/outline/MultiSelectionOutline';
import ResizeHandles from 'diagram-js/lib/features/resize/ResizeHandles';
import Selection from 'diagram-js/lib/features/selection/Selection';
import BpmnOrderingProvider from 'bpmn-js/lib/features/ordering/BpmnOrderingProvider';
import { createModdle } from '../test-support/moddle';
import BatchedMultiSelectionOutline from './BatchedMultiSelectionOutline';
import BatchedResizeHandles from './BatchedResizeHandles';
import BatchedSelection from './BatchedSelection';
import BulkDrawingGraphicsFactory from './BulkDrawingGraphicsFactory';
import { orderingMemo } from './ordering-memo';

afterEach(() => {
  vi.restoreAllMocks();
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
  // The toolkit's selection, outline and resize handles with the editor's
  // changes, over the toolkit's own listeners; what the toolkit would draw
  // is recorded instead.
  function toolkit() {
    const eventBus = new EventBus();
    const root = { id: 'root' };
    const canvas: any = { findRoot: () => root, getRootElement: () => root };
    const drawn: string[] = [];
    vi.spyOn(MultiSelectionOutline.prototype as any, '_updateMultiSelectionOutline').mockImplementation((elements: any) => {
      drawn.push(`outline ${elements.map((element: any) => element.id).join(',')}`);
    });
    vi.spyOn(ResizeHandles.prototype, 'removeResizers').mockImplementation(() => drawn.push('no handles'));
    vi.spyOn(ResizeHandles.prototype, 'addResizer').mockImplementation((element: any) => drawn.push(`handles ${element.id}`));
    const reads = vi.spyOn(Selection.prototype, 'get');
    const selection = new BatchedSelection(eventBus, canvas);
    new BatchedResizeHandles(eventBus, canvas, selection, {} as any);
    new BatchedMultiSelectionOutline(eventBus, canvas, selection);
    const [a, b, c] = ['A', 'B', 'C'].map((id) => ({ id, parent: root }));
    selection.select([a, b, c]);
    drawn.length = 0;
    reads.mockClear();
    // As the toolkit's change support does for each changed element.
    eventBus.on('elements.changed', ({ elements }: any) => {
      for (const element of elements) {
        eventBus.fire('element.changed', { element });
        eventBus.fire('shape.changed', { element });
      }
    });
    return { eventBus, drawn, reads, selection, elements: { a, b, c } };
  }

  it('draws what the last change asked for, once, after the notice, and reads the selection once', () => {
    const { eventBus, drawn, reads, elements } = toolkit();
    eventBus.fire('elements.changed', { elements: [elements.a, elements.b, elements.c] });
    expect(drawn.sort()).toEqual(['handles C', 'no handles', 'outline A,B,C']);
    expect(reads).toHaveBeenCalledTimes(1);
  });

  it('draws at once outside a notice, and after a notice that a listener broke off', async () => {
    const { eventBus, drawn, selection, elements } = toolkit();
    selection.select([elements.a]);
    expect(drawn).toEqual(['no handles', 'handles A', 'outline A']);
    drawn.length = 0;
    eventBus.on('elements.changed', () => {
      throw new Error('a listener fails');
    });
    expect(() => eventBus.fire('elements.changed', { elements: [elements.a] })).toThrow();
    expect(drawn).toEqual([]);
    await Promise.resolve();
    expect(drawn.sort()).toEqual(['handles A', 'no handles', 'outline A']);
  });
});

describe('drawn once on undo', () => {
  function factory() {
    const eventBus = new EventBus();
    const graphics = new Map<unknown, unknown>();
    const registry: any = { getGraphics: (element: unknown) => graphics.get(element) };
    const drawn: string[] = [];
    vi.spyOn(GraphicsFactory.prototype, 'update').mockImplementation((_type, element: any) => {
      drawn.push(element.id);
    });
    const drawing = new BulkDrawingGraphicsFactory(eventBus, registry);
    const element = (id: string) => {
      const made = { id };
      graphics.set(made, { of: id });
      return made;
    };
    return { eventBus, drawing, drawn, graphics, element };
  }

  it('draws each element once, at the change notice or at the end of the step, and none that went away', () => {
    const { eventBus, drawing, drawn, graphics, element } = factory();
    const [a, b, gone] = [element('A'), element('B'), element('Gone')];
    drawing.heldWhile(() => {
      for (const each of [a, b, gone, a]) drawing.update('shape', each, graphics.get(each) as SVGElement);
      graphics.delete(gone);
      expect(drawn).toEqual([]);
      eventBus.fire('elements.changed', { elements: [] });
      drawing.update('shape', a, graphics.get(a) as SVGElement);
    });
    expect(drawn).toEqual(['A', 'B']);
    drawing.update('shape', b, graphics.get(b) as SVGElement);
    expect(drawn).toEqual(['A', 'B', 'B']);
  });

  it('draws what waits when the step throws', () => {
    const { drawing, drawn, graphics, element } = factory();
    const a = element('A');
    expect(() =>
      drawing.heldWhile(() => {
        drawing.update('shape', a, graphics.get(a) as SVGElement);
        throw new Error('the undo fails');
      }),
    ).toThrow('the undo fails');
    expect(drawn).toEqual(['A']);
  });
});
