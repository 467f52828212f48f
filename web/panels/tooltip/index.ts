// Tooltips that give way to what their control's press opened.
export { pressHidesTooltip } from './press-hides-tooltip';
