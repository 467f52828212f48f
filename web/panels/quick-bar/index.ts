export { default as QuickBar } from './QuickBar.svelte';
