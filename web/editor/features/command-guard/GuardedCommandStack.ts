// The toolkit's command stack leaves a half-applied command behind when a
// handler or a behaviour throws: the part that ran stays on the canvas and in
// the model, the stack keeps an entry whose undo throws, and its record of
// the running execution stays filled, so every later command fails too.
// This stack makes execute, undo and redo all-or-nothing: on a failure it
// reverts what already ran (the step that failed in its own handler too, as
// far as its revert can), puts the stack back as it was, then rethrows.
import CommandStack from 'diagram-js/lib/command/CommandStack';

interface Action {
  id?: number;
  command: string;
  context: unknown;
}

interface Execution {
  actions: Action[];
  dirty: unknown[];
  trigger: string | null;
  atomic?: boolean;
}

// The parts of the toolkit's stack this one works with.
interface StackInternals {
  _stack: Action[];
  _stackIdx: number;
  _currentExecution: Execution;
  _eventBus: EventBusLike;
  _internalUndo(action: Action): void;
  _internalExecute(action: Action, redo?: boolean): void;
}

interface EventBusLike {
  fire(event: string, payload: unknown): unknown;
  on(event: string, priority: number, listener: (event: Action) => void): void;
}

// After every other listener of the phase, right before the step's own
// handler runs.
const LAST = -100000;

interface SavedState {
  stack: Action[];
  index: number;
}

export default class GuardedCommandStack extends CommandStack {
  static $inject = ['eventBus', 'injector'];

  // The last step whose own handler started to run.
  private running: Action | null = null;

  constructor(eventBus: EventBusLike, injector: unknown) {
    super(eventBus as any, injector as any);
    for (const phase of ['commandStack.execute', 'commandStack.revert']) {
      eventBus.on(phase, LAST, ({ command, context }) => {
        this.running = { command, context };
      });
    }
  }

  execute(command: string, context: object): void {
    this.guarded(
      () => super.execute(command, context),
      // Everything this command put on the stack, newest first.
      (self, saved) => {
        for (let index = self._stackIdx; index > saved.index; index--) self._internalUndo(self._stack[index]);
      },
    );
  }

  undo(): void {
    this.guarded(
      () => super.undo(),
      // The steps already undone come back, oldest first.
      (self, saved) => {
        for (let index = self._stackIdx + 1; index <= saved.index; index++) self._internalExecute(self._stack[index], true);
      },
    );
  }

  redo(): void {
    this.guarded(
      () => super.redo(),
      (self, saved) => {
        for (let index = self._stackIdx; index > saved.index; index--) self._internalUndo(self._stack[index]);
      },
    );
  }

  private guarded(run: () => void, rollBack: (self: StackInternals, saved: SavedState) => void): void {
    const self = this as unknown as StackInternals;
    // A command that a running command starts belongs to it: the outermost
    // one rolls back the whole.
    if (self._currentExecution.actions.length > 0) {
      run();
      return;
    }
    const saved: SavedState = { stack: [...self._stack], index: self._stackIdx };
    this.running = null;
    try {
      run();
    } catch (error) {
      this.finishRunning(self);
      this.restore(self, saved, rollBack);
      throw error;
    }
  }

  // A step that failed inside its own handler has done part of its work,
  // which the stack does not count yet: its counterpart undoes what it can.
  // Once counted, the step is rolled back with the others.
  private finishRunning(self: StackInternals): void {
    const running = this.running;
    this.running = null;
    if (!running) return;
    const undoing = self._currentExecution.trigger === 'undo';
    const counted = self._stack[undoing ? self._stackIdx + 1 : self._stackIdx];
    if (counted?.context === running.context) return;
    self._currentExecution.atomic = false;
    const index = self._stackIdx;
    try {
      if (undoing) self._internalExecute(running, true);
      else self._internalUndo(running);
    } catch (partError) {
      console.error('Could not undo the part of a failed step that ran:', partError);
    }
    self._stackIdx = index;
    this.running = null;
  }

  private restore(
    self: StackInternals,
    saved: SavedState,
    rollBack: (self: StackInternals, saved: SavedState) => void,
  ): void {
    const execution = self._currentExecution;
    execution.atomic = false;
    // One action stays listed while rolling back, so that the steps run
    // again do not each announce a finished command.
    execution.actions.length = 0;
    execution.actions.push({ command: 'rollback', context: null });
    try {
      rollBack(self, saved);
    } catch (rollBackError) {
      console.error('Could not roll back a failed command:', rollBackError);
    }
    self._stack.length = 0;
    self._stack.push(...saved.stack);
    self._stackIdx = saved.index;
    const dirty = [...new Set(execution.dirty)];
    execution.actions.length = 0;
    execution.dirty = [];
    execution.trigger = null;
    execution.atomic = false;
    self._eventBus.fire('elements.changed', { elements: dirty });
    // Behaviours that gather over a command and the ones it starts begin afresh.
    self._eventBus.fire('commandStack.rolledBack', {});
  }
}
