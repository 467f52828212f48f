// Empties the toolkit's palette: tools and element kinds are offered by the
// product's own bars instead.

type PaletteEntries = Record<string, unknown>;

export interface PaletteLike {
  registerProvider(provider: object): void;
  updateToolHighlight?(name: string): void;
}

export default class CustomPalette {
  static $inject = ['palette'];

  constructor(palette: PaletteLike) {
    palette.registerProvider(this);
    // The toolkit marks the active tool among its palette's tool entries and
    // throws when there are none; that error cancels the tool just started
    // from the palette bar. With no entries there is nothing to mark here;
    // the palette bar shows the active tool from the same tool-manager event.
    palette.updateToolHighlight = () => {};
  }

  getPaletteEntries() {
    return (entries: PaletteEntries) => {
      for (const id of Object.keys(entries)) delete entries[id];
      return entries;
    };
  }
}
