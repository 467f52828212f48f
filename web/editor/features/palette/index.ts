import ToolkitPaletteModule from 'bpmn-js/lib/features/palette';
import EmptyPaletteProvider from './EmptyPaletteProvider';
import EntrylessPalette from './EntrylessPalette';

export { EmptyPaletteProvider, EntrylessPalette };

/**
 * The toolkit's palette with no entries: its provider's entries are taken
 * out, since the product's bars offer the tools and the kinds. The palette
 * itself, `EntrylessPalette`, is registered with the other toolkit services.
 */
export default {
  __depends__: [ToolkitPaletteModule],
  __init__: ['emptyPaletteProvider'],
  emptyPaletteProvider: ['type', EmptyPaletteProvider],
};
