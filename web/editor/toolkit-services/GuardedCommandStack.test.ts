import { describe, expect, it } from 'vitest';
import EventBus from 'diagram-js/lib/core/EventBus';
import CommandStack from 'diagram-js/lib/command/CommandStack';
import { Injector } from 'didi';
import GuardedCommandStack from './GuardedCommandStack';

// A model of counters that commands add to: "add" adds one, and starts a
// nested "add" on another counter after it ran when asked to. A failure
// comes after the handler's own change, as a half-done step's does.
type Model = Record<string, number>;

function stackOver(Stack: typeof CommandStack, model: Model, failAt: { value: string | null }) {
  const eventBus = new EventBus();
  const stack: any = new (Stack as any)(eventBus, new Injector([]));
  const fail = (where: string) => {
    if (failAt.value === where) throw new Error(`failed at ${where}`);
  };
  for (const phase of ['executed', 'reverted']) {
    eventBus.on(`commandStack.add.${phase}`, (event: any) => fail(`${phase} ${event.context.counter}`));
  }
  stack.register('add', {
    execute: (context: any) => {
      model[context.counter] = (model[context.counter] ?? 0) + 1;
      fail(`execute ${context.counter}`);
    },
    revert: (context: any) => {
      model[context.counter] -= 1;
      fail(`revert ${context.counter}`);
    },
    postExecute: (context: any) => {
      if (context.then) stack.execute('add', { counter: context.then });
      fail(`postExecute ${context.counter}`);
    },
  });
  return stack;
}

const counted = (model: Model) => Object.fromEntries(Object.entries(model).filter(([, count]) => count !== 0));
const picture = (stack: any) => ({ index: stack._stackIdx, ids: stack._stack.map((action: any) => [action.command, action.id]) });

// Each case: what runs, and where it fails.
const CASES: [string, string, (stack: any) => void][] = [
  ['a command failing in its own step', 'execute a', (stack) => stack.execute('add', { counter: 'a' })],
  ['a command failing in a listener right after its step', 'executed a', (stack) => stack.execute('add', { counter: 'a' })],
  ['a command failing after it started another', 'postExecute a', (stack) => stack.execute('add', { counter: 'a', then: 'b' })],
  ['a command whose nested command fails', 'execute b', (stack) => stack.execute('add', { counter: 'a', then: 'b' })],
  ['an undo failing half-way through a compound step', 'revert x', (stack) => stack.undo()],
  ['an undo failing in a listener right after a step', 'reverted y', (stack) => stack.undo()],
  ['a redo failing half-way through a compound step', 'execute y', (stack) => { stack.undo(); stack.redo(); }],
];

describe('guarded command stack', () => {
  it.each(CASES)('%s leaves the model and the stack as they were', (_name, where, run) => {
    const model: Model = {};
    const failAt = { value: null as string | null };
    const stack = stackOver(GuardedCommandStack as any, model, failAt);
    // History: one compound step (x, then y) and one step undone, to redo.
    stack.execute('add', { counter: 'x', then: 'y' });
    stack.execute('add', { counter: 'z' });
    stack.undo();
    if (where === 'execute y') stack.undo();
    const modelBefore = counted(model);
    const stackBefore = picture(stack);
    failAt.value = where;
    expect(() => run(stack)).toThrow(`failed at ${where}`);
    failAt.value = null;
    expect(counted(model)).toEqual(modelBefore);
    expect(picture(stack)).toEqual(stackBefore);
    expect(stack._currentExecution.actions).toEqual([]);
    // The stack goes on working both ways.
    stack.execute('add', { counter: 'w' });
    while (stack.canUndo()) stack.undo();
    expect(Object.values(model).every((count) => count === 0)).toBe(true);
  });

  it('the toolkit\'s own stack is left half-applied by the same failure', () => {
    const model: Model = {};
    const failAt = { value: 'execute b' as string | null };
    const stack = stackOver(CommandStack, model, failAt);
    expect(() => stack.execute('add', { counter: 'a', then: 'b' })).toThrow();
    expect(model).toEqual({ a: 1, b: 1 });
  });
});
