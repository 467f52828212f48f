import { describe, expect, it } from 'vitest';
import { removedWith } from '.';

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
