// Draws plain tasks in their kind's colours, with the kind's icon and name
// in the top-left corner. The toolkit's renderer draws the task itself.
import BaseRenderer from 'diagram-js/lib/draw/BaseRenderer';
import type { KindSource } from '../../kind-lookup';
import { taskLook } from './task-look';

const RENDER_PRIORITY = 1500;
const SVG_NS = 'http://www.w3.org/2000/svg';
const OUTLINE_WIDTH = '2';
const CAPTION_COLOUR = '#94a3b8';
const FONT_FAMILY = '-apple-system, BlinkMacSystemFont, "Segoe UI", sans-serif';
export const ICON_MARK = 'data-kiv-icon';
export const LABEL_MARK = 'data-kiv-label';

interface ShapeRenderer {
  drawShape(parentGfx: SVGElement, element: unknown, attrs?: unknown): SVGElement;
  getShapePath(element: unknown): string;
}

function caption(text: string, x: number, fontSize: string, mark: string): SVGTextElement {
  const node = document.createElementNS(SVG_NS, 'text');
  const attributes: Record<string, string> = {
    x: String(x),
    y: '17',
    'font-size': fontSize,
    'font-family': FONT_FAMILY,
    fill: CAPTION_COLOUR,
    'pointer-events': 'none',
    [mark]: '1',
  };
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  // Kind names and icons are user data: plain text, never markup.
  node.textContent = text;
  return node;
}

export default class CustomRenderer extends BaseRenderer {
  static $inject = ['eventBus', 'bpmnRenderer', 'kivKindSource'];

  private readonly bpmnRenderer: ShapeRenderer;
  private readonly kinds: KindSource;

  constructor(eventBus: any, bpmnRenderer: ShapeRenderer, kinds: KindSource) {
    super(eventBus, RENDER_PRIORITY);
    this.bpmnRenderer = bpmnRenderer;
    this.kinds = kinds;
  }

  canRender(element: any): boolean {
    return element.type === 'bpmn:Task';
  }

  drawShape(parentGfx: SVGElement, element: any, attrs?: unknown): SVGElement {
    const shape = this.bpmnRenderer.drawShape(parentGfx, element, attrs);
    const look = taskLook(this.kinds, element);

    // The toolkit keeps these as inline style, which outranks attributes.
    const outline = parentGfx.querySelector('rect') as SVGElement | null;
    outline?.style.setProperty('fill', look.fill);
    outline?.style.setProperty('stroke', look.stroke);
    outline?.style.setProperty('stroke-width', OUTLINE_WIDTH);

    parentGfx.querySelectorAll(`[${ICON_MARK}], [${LABEL_MARK}]`).forEach((node) => node.remove());
    parentGfx.appendChild(caption(look.icon, 7, '12px', ICON_MARK));
    parentGfx.appendChild(caption(look.name, 21, '10px', LABEL_MARK));
    return shape;
  }

  getShapePath(element: unknown): string {
    return this.bpmnRenderer.getShapePath(element);
  }
}
