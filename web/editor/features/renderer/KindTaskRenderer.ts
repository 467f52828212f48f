// Draws plain tasks in their kind's colours, with the kind's icon and name
// in the top-left corner. The toolkit's renderer draws the task itself.
import type BpmnRenderer from 'bpmn-js/lib/draw/BpmnRenderer';
import type { Attrs } from 'bpmn-js/lib/draw/BpmnRenderer';
import type { Element, Shape } from 'bpmn-js/lib/model/Types';
import type EventBus from 'diagram-js/lib/core/EventBus';
import BaseRenderer from 'diagram-js/lib/draw/BaseRenderer';
import { pageFontStack } from '../../font-stack';
import type { KindSource } from '../../kind-lookup';
import './caption.css';
import { canvasMeasure, NameFit, type MeasureText } from './name-fit';
import { taskLook } from './task-look';

// Asked before the toolkit's BpmnRenderer (at 1000), which draws what this does not.
const BEFORE_BPMN_RENDERER = 1500;
const SVG_NS = 'http://www.w3.org/2000/svg';
const OUTLINE_WIDTH = '2px';
export const ICON_MARK = 'data-kiv-icon';
export const LABEL_MARK = 'data-kiv-label';
export const CAPTION_CLASS = 'kiv-caption';
const CAPTION_Y = '17';
const ICON_X = 7;
const NAME_X = 21;
// Least room between the icon's end and the name: an icon wider than the
// built-in ones (a user's two letters or emoji) pushes the name right.
export const ICON_NAME_GAP = 4;
// Room kept free between the name and the task's right border.
const NAME_END_GAP = 5;
// The name's and the icon's fonts, as the caption's style rules give them.
export const nameFont = () => `10px ${pageFontStack()}`;
export const iconFont = () => `12px ${pageFontStack()}`;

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

type Caption = readonly [icon: SVGTextElement, name: SVGTextElement];

const nextFrame = (work: () => void) =>
  globalThis.requestAnimationFrame ? globalThis.requestAnimationFrame(work) : setTimeout(work, 0);

export default class KindTaskRenderer extends BaseRenderer {
  static $inject = ['eventBus', 'bpmnRenderer', 'kivKindSource'];

  // The fit that follows an import reads the diagram's extent, which lays
  // out all that is drawn, and then changes the scale, at which every text
  // is laid out again. The captions of an import are held back until the
  // view first changes after it, or the next frame at the latest, so that
  // they are laid out once, at the scale they are shown at, and no frame
  // shows a task without them.
  private held: Map<SVGElement, Caption> | null = null;

  private readonly bpmnRenderer: BpmnRenderer;
  private readonly kinds: KindSource;
  private readonly names: NameFit;
  private readonly measureIcon: MeasureText;
  // Where the name starts, by icon: a diagram shows few icons on many tasks.
  private readonly nameStarts = new Map<string, number>();

  constructor(
    eventBus: EventBus,
    bpmnRenderer: BpmnRenderer,
    kinds: KindSource,
    measure: MeasureText = canvasMeasure(nameFont()),
    measureIcon: MeasureText = canvasMeasure(iconFont()),
  ) {
    super(eventBus, BEFORE_BPMN_RENDERER);
    this.bpmnRenderer = bpmnRenderer;
    this.kinds = kinds;
    this.names = new NameFit(measure);
    this.measureIcon = measureIcon;
    // (A listener that answers a value stops the event for the others.)
    eventBus.on('import.render.start', () => {
      this.held ??= new Map();
    });
    eventBus.on('canvas.viewbox.changing', () => {
      this.releaseCaptions();
    });
    eventBus.on('import.done', () => {
      if (this.held) nextFrame(() => this.releaseCaptions());
    });
    eventBus.on('diagram.clear', () => {
      this.held?.clear();
    });
  }

  /** Puts every held caption into its task. */
  releaseCaptions(): void {
    const held = this.held;
    if (!held) return;
    this.held = null;
    for (const [parentGfx, caption] of held) parentGfx.append(...caption);
  }

  /** The name's x: its usual place, or further right when the icon would reach it. */
  nameStart(icon: string): number {
    let start = this.nameStarts.get(icon);
    if (start === undefined) {
      const width = this.measureIcon(icon);
      start = width === undefined ? NAME_X : Math.max(NAME_X, Math.ceil(ICON_X + width + ICON_NAME_GAP));
      this.nameStarts.set(icon, start);
    }
    return start;
  }

  canRender(element: Element): boolean {
    return element.type === 'bpmn:Task';
  }

  drawShape(parentGfx: SVGElement, element: Shape, attrs?: Attrs): SVGElement {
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
    const nameX = this.nameStart(look.icon);
    const name = this.names.fit(look.name, Number(element.width) - nameX - NAME_END_GAP);
    const caption: Caption = [
      captionText(look.icon, ICON_X, 'kiv-caption-icon', ICON_MARK),
      captionText(name, nameX, 'kiv-caption-name', LABEL_MARK),
    ];
    // A task drawn again while held keeps only its latest caption.
    if (this.held) this.held.set(parentGfx, caption);
    else parentGfx.append(...caption);
    return shape;
  }

  getShapePath(element: Shape): string {
    return this.bpmnRenderer.getShapePath(element);
  }
}
