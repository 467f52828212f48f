import { describe, expect, it } from 'vitest';
import { entriesAfterChange } from '.';

const entry = (stepType: string | undefined, description = 'kept') => ({ stepType, description }) as any;
const typesOf = (entries: any[] | null) => entries && entries.map((item) => [item.stepType ?? null, item.description]);

describe('entries after a change of task shapes', () => {
  it.each([
    {
      label: 'the last task of a step type went: its entries go, repeats included',
      entries: [entry('rule', 'a'), entry('tool'), entry('rule', 'b')],
      added: [], removed: ['rule'], inUse: ['tool'],
      expected: [['tool', 'kept']],
    },
    {
      label: 'a task went but others of its type are left',
      entries: [entry('rule')],
      added: [], removed: ['rule'], inUse: ['rule'],
      expected: null,
    },
    {
      label: 'new step types are appended in the order they came, once each',
      entries: [entry('rule')],
      added: ['context', '', 'context', 'rule'], removed: [], inUse: ['rule', 'context', ''],
      expected: [['rule', 'kept'], ['context', 'new'], ['', 'new']],
    },
    {
      label: 'an entry without stepType counts as the empty step type',
      entries: [entry(undefined, 'mine')],
      added: [''], removed: [], inUse: [''],
      expected: null,
    },
    {
      label: 'a task added and removed again in the same change leaves no entry',
      entries: [],
      added: ['tool'], removed: ['tool'], inUse: [],
      expected: null,
    },
    {
      label: 'a replaced task swaps one entry for the other at the end',
      entries: [entry('rule'), entry('tool')],
      added: ['context'], removed: ['rule'], inUse: ['tool', 'context'],
      expected: [['tool', 'kept'], ['context', 'new']],
    },
    {
      label: 'entries of step types the change did not touch stay, even unused',
      entries: [entry('stale')],
      added: [], removed: ['rule'], inUse: [],
      expected: null,
    },
  ])('$label', ({ entries, added, removed, inUse, expected }) => {
    const next = entriesAfterChange(
      entries,
      { added, removed: new Set(removed), inUse: new Set(inUse) },
      (stepType) => entry(stepType, 'new'),
    );
    expect(typesOf(next)).toEqual(expected);
    if (next) expect(next).not.toBe(entries);
  });
});
