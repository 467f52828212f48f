// The toolkit's text layout shortens a line until it fits the box; in a box
// whose width is not a number nothing ever fits, and the layout never ends.
// Text is laid out in the default box wherever a side is not a usable size,
// and only as much of it as is drawn (`drawnText`).
import TextRenderer from 'bpmn-js/lib/draw/TextRenderer';
import { drawnText } from '../file-di/drawn-text';
import { finiteTextBox } from '../file-di/usable-di';

type Options = { box?: { width?: unknown; height?: unknown } } | undefined;
type Bounds = { x: number; y: number; width: number; height: number };

const withFiniteBox = (options: Options) => (options?.box ? { ...options, box: finiteTextBox(options.box) } : options);

export default class FiniteTextRenderer extends (TextRenderer as any) {
  constructor(config: unknown) {
    super(config);
    // The toolkit's text renderer sets these methods in its constructor, on
    // the instance, so this one wraps them there too.
    const self = this as any;
    const { createText, getDimensions, getExternalLabelBounds, getTextAnnotationBounds } = self;
    self.createText = (text: string, options: Options) => createText(drawnText(text), withFiniteBox(options));
    self.getDimensions = (text: string, options: Options) => getDimensions(drawnText(text), withFiniteBox(options));
    // A label is at least its default width wide, an annotation's box is
    // its own: a side that is not a usable size counts as none.
    self.getExternalLabelBounds = (bounds: Bounds, text: string) =>
      getExternalLabelBounds({ ...bounds, width: finiteTextBox(bounds)?.width ?? 0 }, drawnText(text));
    self.getTextAnnotationBounds = (bounds: Bounds, text: string) => {
      const box = finiteTextBox(bounds)!;
      return getTextAnnotationBounds({ ...bounds, width: box.width ?? 0, height: box.height ?? 0 }, drawnText(text));
    };
  }
}
