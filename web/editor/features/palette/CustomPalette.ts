// Empties the toolkit's palette: tools and element kinds are offered by the
// product's own bars instead (the palette itself is EntrylessPalette).

type PaletteEntries = Record<string, unknown>;

export interface PaletteLike {
  registerProvider(provider: object): void;
}

export default class CustomPalette {
  static $inject = ['palette'];

  constructor(palette: PaletteLike) {
    palette.registerProvider(this);
  }

  getPaletteEntries() {
    return (entries: PaletteEntries) => {
      for (const id of Object.keys(entries)) delete entries[id];
      return entries;
    };
  }
}
