// Lets tasks of every task type be resized, down to a minimum size.
import RuleProvider from 'diagram-js/lib/features/rules/RuleProvider';
import { is } from 'bpmn-js/lib/util/ModelUtil';

export const MIN_TASK_WIDTH = 20;
export const MIN_TASK_HEIGHT = 20;
const RESIZE_PRIORITY = 1500;

interface ResizeContext {
  shape: unknown;
  newBounds?: { width: number; height: number };
}

export function canResizeTask({ shape, newBounds }: ResizeContext): boolean | undefined {
  if (!is(shape as any, 'bpmn:Task')) return undefined;
  if (!newBounds) return true;
  return newBounds.width >= MIN_TASK_WIDTH && newBounds.height >= MIN_TASK_HEIGHT;
}

export default class CustomRules extends RuleProvider {
  static $inject = ['eventBus'];

  init() {
    this.addRule('shape.resize', RESIZE_PRIORITY, canResizeTask);
  }
}
