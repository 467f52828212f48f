// The properties and side panels, the palette bar and the quick bar.
export { DeferredPart } from './deferred-part';
export { helpPanelPart } from './help-panel';
export { LibraryPanel } from './library-panel';
export { OutlinePanel } from './outline-panel';
export { PaletteBar } from './palette-bar';
export { PropertiesPanel } from './properties-panel';
export { QuickBar } from './quick-bar';
export { SidePanelFrame } from './side-panel';
export { TypesPanel } from './types-panel';
