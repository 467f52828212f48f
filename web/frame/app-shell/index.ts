export { default as AppShell } from './AppShell.svelte';
export { BLANK_DIAGRAM_NAME, createFrameController, FrameController, type FrameControllerOptions } from './frame-controller';
export { bridgeShell, type FrameShell } from './frame-shell';
