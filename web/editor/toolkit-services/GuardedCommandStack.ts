// The toolkit's command stack leaves a half-applied command behind when a
// handler or a behaviour throws: the part that ran stays on the canvas and in
// the model, the stack keeps an entry whose undo throws, and its record of
// the running execution stays filled, so every later command fails too.
// This stack makes execute, undo and redo all-or-nothing: on a failure it
// reverts what already ran (the step that failed in its own handler too, as
// far as its revert can), puts the stack back as it was, then rethrows.
//
// While an undo or redo runs, the drawing of the elements it brings back
// waits (`BulkDrawingGraphicsFactory.heldWhile`), so that each is drawn once.
import CommandStack from 'diagram-js/lib/command/CommandStack';
import type EventBus from 'diagram-js/lib/core/EventBus';
import type { Injector } from 'didi';
import { RIGHT_BEFORE_COMMAND_HANDLER } from './priorities';
import { commandStackInternals, type CommandStackInternals, type StackAction } from './toolkit-members';

interface HeldDrawing {
  heldWhile(step: () => void): void;
}

interface SavedState {
  stack: StackAction[];
  index: number;
}

export default class GuardedCommandStack extends CommandStack {
  static $inject = ['eventBus', 'injector'];

  // The last step whose own handler started to run.
  private running: StackAction | null = null;
  private readonly services: Injector;

  constructor(eventBus: EventBus, injector: Injector) {
    super(eventBus, injector);
    this.services = injector;
    for (const phase of ['commandStack.execute', 'commandStack.revert']) {
      eventBus.on(phase, RIGHT_BEFORE_COMMAND_HANDLER, ({ command, context }: StackAction) => {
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
    this.drawingHeldWhile(() =>
      this.guarded(
        () => super.undo(),
        // The steps already undone come back, oldest first.
        (self, saved) => {
          for (let index = self._stackIdx + 1; index <= saved.index; index++) self._internalExecute(self._stack[index], true);
        },
      ),
    );
  }

  redo(): void {
    this.drawingHeldWhile(() =>
      this.guarded(
        () => super.redo(),
        (self, saved) => {
          for (let index = self._stackIdx; index > saved.index; index--) self._internalUndo(self._stack[index]);
        },
      ),
    );
  }

  private drawingHeldWhile(step: () => void): void {
    // Asked for when used: the graphics factory is made after the stack.
    const drawing = this.services.get<Partial<HeldDrawing> | null>('graphicsFactory', false);
    if (drawing?.heldWhile) drawing.heldWhile(step);
    else step();
  }

  private guarded(run: () => void, rollBack: (self: CommandStackInternals, saved: SavedState) => void): void {
    const self = commandStackInternals(this);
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
  private finishRunning(self: CommandStackInternals): void {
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
    self: CommandStackInternals,
    saved: SavedState,
    rollBack: (self: CommandStackInternals, saved: SavedState) => void,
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
