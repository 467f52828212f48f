// The toolkit's palette for a palette without tool entries. The toolkit
// marks the active tool among its palette's tool entries and throws when
// there are none; that error cancels the tool just started from the palette
// bar. With no entries there is nothing to mark here; the palette bar shows
// the active tool from the same tool-manager event.
import Palette from 'diagram-js/lib/features/palette/Palette';

export default class EntrylessPalette extends Palette {
  static $inject = ['eventBus', 'canvas'];

  updateToolHighlight(): void {}
}
