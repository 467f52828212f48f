export { default as TypesPanel } from './TypesPanel.svelte';
