// Lets tasks of every task type be resized, down to a minimum size.
import type { Element } from 'bpmn-js/lib/model/Types';
import { is } from 'bpmn-js/lib/util/ModelUtil';
import RuleProvider from 'diagram-js/lib/features/rules/RuleProvider';
import type { Dimensions } from 'diagram-js/lib/util/Types';

export const MIN_TASK_WIDTH = 20;
export const MIN_TASK_HEIGHT = 20;
// Answers before the toolkit's BpmnRules (at 1000), which lets no task be resized.
const BEFORE_BPMN_RULES = 1500;

interface ResizeContext {
  shape: Pick<Element, 'businessObject'>;
  newBounds?: Dimensions;
}

export function canResizeTask({ shape, newBounds }: ResizeContext): boolean | undefined {
  if (!is(shape, 'bpmn:Task')) return undefined;
  if (!newBounds) return true;
  return newBounds.width >= MIN_TASK_WIDTH && newBounds.height >= MIN_TASK_HEIGHT;
}

export default class TaskResizeRules extends RuleProvider {
  static $inject = ['eventBus'];

  init() {
    this.addRule('shape.resize', BEFORE_BPMN_RULES, canResizeTask);
  }
}
