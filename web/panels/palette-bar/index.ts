export { default as PaletteBar } from './PaletteBar.svelte';
