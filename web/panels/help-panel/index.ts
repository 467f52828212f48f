export { default as HelpPanel } from './HelpPanel.svelte';
