export { default as OutlinePanel } from './OutlinePanel.svelte';
