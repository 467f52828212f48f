// The toolkit's text layout shortens a line until it fits the box; in a box
// whose width is not a number nothing ever fits, and the layout never ends.
// Text is laid out in the default box wherever a side is not a usable size,
// and only as much of it as is drawn (`drawnText`).
import TextRenderer, { type TextRendererConfig } from 'bpmn-js/lib/draw/TextRenderer';
import type { TextLayoutConfig } from 'diagram-js/lib/util/Text';
import type { Rect } from 'diagram-js/lib/util/Types';
import { drawnText } from '../file-di/drawn-text';
import { finiteTextBox } from '../file-di/usable-di';

const withFiniteBox = (options: TextLayoutConfig | undefined): TextLayoutConfig | undefined =>
  options?.box ? { ...options, box: finiteTextBox(options.box) as TextLayoutConfig['box'] } : options;

export default class FiniteTextRenderer extends TextRenderer {
  constructor(config?: TextRendererConfig) {
    super(config);
    // The toolkit's text renderer sets these methods in its constructor, on
    // the instance, so this one wraps them there too.
    const { createText, getDimensions, getExternalLabelBounds, getTextAnnotationBounds } = this;
    this.createText = (text, options) => createText(drawnText(text), withFiniteBox(options));
    this.getDimensions = (text, options) => getDimensions(drawnText(text), withFiniteBox(options));
    // A label is at least its default width wide, an annotation's box is
    // its own: a side that is not a usable size counts as none.
    this.getExternalLabelBounds = (bounds: Rect, text: string) =>
      getExternalLabelBounds({ ...bounds, width: finiteTextBox(bounds)?.width ?? 0 }, drawnText(text));
    this.getTextAnnotationBounds = (bounds: Rect, text: string) => {
      const box = finiteTextBox(bounds)!;
      return getTextAnnotationBounds({ ...bounds, width: box.width ?? 0, height: box.height ?? 0 }, drawnText(text));
    };
  }
}
