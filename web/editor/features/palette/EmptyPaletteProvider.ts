// Empties the toolkit's palette: tools and element kinds are offered by the
// product's own bars instead (the palette itself is EntrylessPalette).
import type Palette from 'diagram-js/lib/features/palette/Palette';
import type PaletteProvider from 'diagram-js/lib/features/palette/PaletteProvider';
import type { PaletteEntriesCallback } from 'diagram-js/lib/features/palette/PaletteProvider';

export default class EmptyPaletteProvider implements PaletteProvider {
  static $inject = ['palette'];

  constructor(palette: Pick<Palette, 'registerProvider'>) {
    palette.registerProvider(this);
  }

  getPaletteEntries(): PaletteEntriesCallback {
    return (entries) => {
      for (const id of Object.keys(entries)) delete entries[id];
      return entries;
    };
  }
}
