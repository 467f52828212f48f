import { describe, expect, it, vi } from 'vitest';
import { applyPendingEdits, createPendingEdits } from '.';

describe('pending edits', () => {
  it('applies every registered edit, survives a failing one, and forgets removed ones', () => {
    const log = vi.fn();
    const edits = createPendingEdits(log);
    const applied: string[] = [];
    edits.register(() => {
      throw new Error('gone');
    });
    const remove = edits.register(() => applied.push('removed'));
    edits.register(() => applied.push('kept'));
    remove();
    edits.flushAll();
    expect(applied).toEqual(['kept']);
    expect(log).toHaveBeenCalledOnce();
  });

  it('completes an open label editor, and only an open one', () => {
    const completed: boolean[] = [];
    const editorWith = (active: boolean) => ({
      getService: <T>() => ({ isActive: () => active, complete: () => completed.push(active) }) as T,
    });
    const edits = createPendingEdits();
    applyPendingEdits(edits, editorWith(false));
    applyPendingEdits(edits, editorWith(true));
    applyPendingEdits(edits, null);
    applyPendingEdits(edits, { getService: () => undefined });
    expect(completed).toEqual([true]);
  });
});
