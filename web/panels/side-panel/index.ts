export { default as SidePanelFrame } from './SidePanelFrame.svelte';
