// The palette bar, and the creation and popover helpers the quick bar shares.
export { default as PaletteBar } from './PaletteBar.svelte';
export { default as PopoverBox } from './PopoverBox.svelte';
export { default as PopoverItem } from './PopoverItem.svelte';
export { paletteTools, activateTool, followActiveTool, type PaletteTool, type ServiceSource } from './palette-tools';
export { paletteIconClass } from './palette-icons';
export { currentPaletteIds, paletteCandidates, movedUp, movedDown, createPaletteEditing, type PaletteEditing } from './palette-list';
export { holdEdgeDuringDrag, type CanvasEdge } from './edge-hold';
export { createServices, newKindShape, startPaletteCreate, PLAIN_TASK, PALETTE_BAR_LEFT_THRESHOLD, type CreateServices, type ShapeOptions } from './kind-shape';
export { onOutsidePress, besideRight, belowCentre, type InsideNodes, type PopoverPlace } from './outside-press';
export { keyboardList, movedFocus, type KeyboardListParts } from './list-keys';
