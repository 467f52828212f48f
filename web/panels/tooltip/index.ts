// Tooltips that give way to what their control's press opened, and the
// page's own tooltips of the bars at the window's sides.
export { pressHidesTooltip } from './press-hides-tooltip';
export { windowTooltip, tooltipPlace, TOOLTIP_DELAY_MS, type TooltipSide } from './window-tooltip';
