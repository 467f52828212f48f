// The program's editor with one thing less: the kind's icon and name that
// the renderer adds to each task are taken out again as soon as they are
// made, before the engine lays them out. What the program costs beyond
// this side is what the captions cost.
import CustomRenderer, { CAPTION_CLASS } from '../../web/editor/features/renderer';
import './program';

const drawShape = CustomRenderer.prototype.drawShape;
CustomRenderer.prototype.drawShape = function (this: CustomRenderer, parentGfx: SVGElement, element: any, attrs?: unknown) {
  const shape = drawShape.call(this, parentGfx, element, attrs);
  for (const node of parentGfx.querySelectorAll(`.${CAPTION_CLASS}`)) node.remove();
  return shape;
};
