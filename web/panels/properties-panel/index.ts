export { default as PropertiesPanel } from './PropertiesPanel.svelte';
