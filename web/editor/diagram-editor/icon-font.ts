// The toolkit draws its context pad and its menus with an icon font of its
// own. Once a font of the page has loaded, the engine lays out every text
// of the document again, which at thousands of tasks holds the window for
// seconds. In the program the palette bar's tool icons ask for the font at
// start; the editor asks for it itself as it starts, while the canvas is
// still empty, so that it does not depend on what else the page shows (with
// the editor alone, the first context pad, at the first click on a diagram,
// loaded it).
export const TOOLKIT_ICON_FONT = '1em bpmn';

export function loadToolkitIconFont(fonts: FontFaceSet | undefined = globalThis.document?.fonts): void {
  // A font that fails to load leaves the icons to the fallback font, as it
  // did when the pad asked for it.
  fonts?.load(TOOLKIT_ICON_FONT).catch(() => undefined);
}
