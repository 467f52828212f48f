// Draws plain tasks in their kind's colours, with the kind's icon and name
// in the top-left corner. The toolkit's renderer draws the task itself.
import BaseRenderer from 'diagram-js/lib/draw/BaseRenderer';
import type { KindSource } from '../../kind-lookup';
import './caption.css';
import { canvasMeasure, NameFit, type MeasureText } from './name-fit';
import { taskLook } from './task-look';

const RENDER_PRIORITY = 1500;
const SVG_NS = 'http://www.w3.org/2000/svg';
const OUTLINE_WIDTH = '2px';
export const ICON_MARK = 'data-kiv-icon';
export const LABEL_MARK = 'data-kiv-label';
export const CAPTION_CLASS = 'kiv-caption';
const CAPTION_Y = '17';
const ICON_X = 7;
const NAME_X = 21;
// Room kept free between the name and the task's right border.
const NAME_END_GAP = 5;
// The name's font, as the caption's style rule gives it.
export const NAME_FONT = '10px -apple-system, BlinkMacSystemFont, "Segoe UI", sans-serif';

interface ShapeRenderer {
  drawShape(parentGfx: SVGElement, element: unknown, attrs?: unknown): SVGElement;
  getShapePath(element: unknown): string;
}

// Icon and name are two text elements styled by one shared rule. One text
// element holding both as tspans of different sizes lays out no faster, and
// the engine takes it down several times slower when the task is removed.
function captionText(text: string, x: number, className: string, mark: string): SVGTextElement {
  const node = document.createElementNS(SVG_NS, 'text');
  node.setAttribute('x', String(x));
  node.setAttribute('y', CAPTION_Y);
  node.setAttribute('class', `${CAPTION_CLASS} ${className}`);
  node.setAttribute(mark, '1');
  // Kind names and icons are user data: plain text, never markup.
  node.textContent = text;
  return node;
}

export default class CustomRenderer extends BaseRenderer {
  static $inject = ['eventBus', 'bpmnRenderer', 'kivKindSource'];

  private readonly bpmnRenderer: ShapeRenderer;
  private readonly kinds: KindSource;
  private readonly names: NameFit;

  constructor(eventBus: any, bpmnRenderer: ShapeRenderer, kinds: KindSource, measure: MeasureText = canvasMeasure(NAME_FONT)) {
    super(eventBus, RENDER_PRIORITY);
    this.bpmnRenderer = bpmnRenderer;
    this.kinds = kinds;
    this.names = new NameFit(measure);
  }

  canRender(element: any): boolean {
    return element.type === 'bpmn:Task';
  }

  drawShape(parentGfx: SVGElement, element: any, attrs?: unknown): SVGElement {
    const shape = this.bpmnRenderer.drawShape(parentGfx, element, attrs);
    const look = taskLook(this.kinds, element);

    // The toolkit keeps these as inline style, which outranks attributes.
    const outline = (shape?.tagName === 'rect' ? shape : parentGfx.querySelector('rect')) as SVGElement | null;
    if (outline) {
      outline.style.fill = look.fill;
      outline.style.stroke = look.stroke;
      if (outline.style.strokeWidth !== OUTLINE_WIDTH) outline.style.strokeWidth = OUTLINE_WIDTH;
    }

    for (const node of [...parentGfx.children]) {
      if (node.classList.contains(CAPTION_CLASS) || node.hasAttribute(ICON_MARK) || node.hasAttribute(LABEL_MARK)) node.remove();
    }
    // The full name stays in the model; on the task it ends before the border.
    const name = this.names.fit(look.name, Number(element.width) - NAME_X - NAME_END_GAP);
    parentGfx.append(
      captionText(look.icon, ICON_X, 'kiv-caption-icon', ICON_MARK),
      captionText(name, NAME_X, 'kiv-caption-name', LABEL_MARK),
    );
    return shape;
  }

  getShapePath(element: unknown): string {
    return this.bpmnRenderer.getShapePath(element);
  }
}
