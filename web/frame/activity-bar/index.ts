export { default as ActivityBar } from './ActivityBar.svelte';
export { GUIDE_BUTTON, PANEL_BUTTONS, panelFlags, type PanelActions, type PanelFlags } from './activity-buttons';
