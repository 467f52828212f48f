export { default, canResizeTask, MIN_TASK_HEIGHT, MIN_TASK_WIDTH } from './CustomRules';
