// The program's editor with one thing less: the kind's icon and name that
// the renderer adds to each task are taken out again as soon as they are
// made, before the engine lays them out (an import's, once it has held
// them back). What the program costs beyond
// this side is what the captions cost.
import { CAPTION_CLASS, KindTaskRenderer } from '../../web/editor/features/renderer';
import './program';

const drawShape = KindTaskRenderer.prototype.drawShape;
KindTaskRenderer.prototype.drawShape = function (this: KindTaskRenderer, parentGfx: SVGElement, element: any, attrs?: unknown) {
  const shape = drawShape.call(this, parentGfx, element, attrs);
  for (const node of parentGfx.querySelectorAll(`.${CAPTION_CLASS}`)) node.remove();
  return shape;
};
// The captions an import holds back until its fit are dropped instead.
KindTaskRenderer.prototype.releaseCaptions = function (this: KindTaskRenderer) {
  (this as unknown as { held: unknown }).held = null;
};
