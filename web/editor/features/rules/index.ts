import ToolkitRulesModule from 'diagram-js/lib/features/rules';
import TaskResizeRules from './TaskResizeRules';

export { canResizeTask, MIN_TASK_HEIGHT, MIN_TASK_WIDTH } from './TaskResizeRules';
export { TaskResizeRules };

/** Tasks of every task type resizable, down to a minimum size. */
export default {
  __depends__: [ToolkitRulesModule],
  __init__: ['taskResizeRules'],
  taskResizeRules: ['type', TaskResizeRules],
};
