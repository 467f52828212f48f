// The toolkit's private members that the editor uses: names that start with
// an underscore, which a toolkit release may rename or drop without a word.
// Every use in the editor's code goes through the views below (the engine
// suites read the command stack's bookkeeping directly), and the list names
// each member's class and kind, so that a test over the pinned toolkit finds
// one that is gone or has changed its kind.
import Modeler from 'bpmn-js/lib/Modeler';
import SubprocessCompatibility from 'bpmn-js/lib/features/drilldown/SubprocessCompatibility';
import SubProcessPlaneBehavior from 'bpmn-js/lib/features/modeling/behavior/SubProcessPlaneBehavior';
import CommandStack from 'diagram-js/lib/command/CommandStack';
import Canvas from 'diagram-js/lib/core/Canvas';
import type EventBus from 'diagram-js/lib/core/EventBus';
import ContextPad from 'diagram-js/lib/features/context-pad/ContextPad';
import Overlays from 'diagram-js/lib/features/overlays/Overlays';
import MultiSelectionOutline from 'diagram-js/lib/features/outline/MultiSelectionOutline';

export interface PrivateMember {
  /** The toolkit class, as the editor imports it. */
  owner: object;
  ownerName: string;
  name: string;
  kind: 'function' | 'value';
  /** A method on the class's prototype, or a value the constructor sets. */
  on: 'prototype' | 'instance';
}

type Row = [owner: object, ownerName: string, name: string, kind: PrivateMember['kind'], on: PrivateMember['on']];

const ROWS: Row[] = [
  [CommandStack, 'CommandStack', '_stack', 'value', 'instance'],
  [CommandStack, 'CommandStack', '_stackIdx', 'value', 'instance'],
  [CommandStack, 'CommandStack', '_currentExecution', 'value', 'instance'],
  [CommandStack, 'CommandStack', '_eventBus', 'value', 'instance'],
  [CommandStack, 'CommandStack', '_internalUndo', 'function', 'prototype'],
  [CommandStack, 'CommandStack', '_internalExecute', 'function', 'prototype'],
  [MultiSelectionOutline, 'MultiSelectionOutline', '_updateMultiSelectionOutline', 'function', 'prototype'],
  [Overlays, 'Overlays', '_getOverlayContainer', 'function', 'prototype'],
  [ContextPad, 'ContextPad', '_getPosition', 'function', 'prototype'],
  [Canvas, 'Canvas', '_svg', 'value', 'instance'],
  [Canvas, 'Canvas', '_viewport', 'value', 'instance'],
  // The engine suites empty the canvas as the toolkit's own clear does.
  [Canvas, 'Canvas', '_clear', 'function', 'prototype'],
  [Modeler, 'Modeler', '_createModdle', 'function', 'prototype'],
  // Overridden by the file's planes' subclasses (file-di).
  [SubprocessCompatibility, 'SubprocessCompatibility', '_moveToDiPlane', 'function', 'prototype'],
  [SubProcessPlaneBehavior, 'SubProcessPlaneBehavior', '_removeDiagram', 'function', 'prototype'],
];

export const PRIVATE_MEMBERS: readonly PrivateMember[] = ROWS.map(([owner, ownerName, name, kind, on]) => ({ owner, ownerName, name, kind, on }));

// The views through which the editor reaches them.

export interface StackAction {
  id?: number;
  command: string;
  context: unknown;
}

export interface StackExecution {
  actions: StackAction[];
  dirty: unknown[];
  trigger: 'execute' | 'undo' | 'redo' | 'clear' | null;
  atomic?: boolean;
}

export interface CommandStackInternals {
  _stack: StackAction[];
  _stackIdx: number;
  _currentExecution: StackExecution;
  _eventBus: EventBus;
  _internalUndo(action: StackAction): void;
  _internalExecute(action: StackAction, redo?: boolean): void;
}

export const commandStackInternals = (stack: CommandStack): CommandStackInternals => stack as unknown as CommandStackInternals;

export const outlineMethods = MultiSelectionOutline.prototype as unknown as {
  _updateMultiSelectionOutline(this: MultiSelectionOutline, selection: unknown[]): void;
};

export const overlaysMethods = Overlays.prototype as unknown as {
  _getOverlayContainer(this: Overlays, element: unknown, raw?: boolean): unknown;
};

/** Where the toolkit puts a pad, from the canvas container's corner. */
export interface PadPosition {
  left: number;
  top: number;
}

export const contextPadMethods = ContextPad.prototype as unknown as {
  _getPosition(this: ContextPad, target: unknown): PadPosition;
};

export interface CanvasInternals {
  _svg: SVGSVGElement;
  _viewport: SVGGElement;
}

export const canvasInternals = (canvas: Canvas): CanvasInternals => canvas as unknown as CanvasInternals;

export const modelerMethods = Modeler.prototype as unknown as {
  _createModdle(this: Modeler, options: object): unknown;
};
