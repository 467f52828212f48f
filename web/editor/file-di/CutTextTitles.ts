// An element whose drawn text was cut shows its whole text on hover: a
// <title> first in its graphics, which the engine shows as a tooltip.
import type EventBus from 'diagram-js/lib/core/EventBus';
import type { Element } from 'bpmn-js/lib/model/Types';
import { getLabel } from 'bpmn-js/lib/util/LabelUtil';
import { isCut } from './drawn-text';

const SVG_NS = 'http://www.w3.org/2000/svg';
export const CUT_TEXT_TITLE_CLASS = 'kiv-cut-text';

function showWhole(element: Element, gfx: SVGElement | undefined): void {
  if (!gfx) return;
  let text: unknown;
  try {
    text = getLabel(element);
  } catch {
    return;
  }
  const title = [...gfx.children].find((child) => child.classList.contains(CUT_TEXT_TITLE_CLASS));
  if (!isCut(text)) {
    title?.remove();
    return;
  }
  const shown = title ?? document.createElementNS(SVG_NS, 'title');
  if (!title) {
    shown.classList.add(CUT_TEXT_TITLE_CLASS);
    gfx.prepend(shown);
  }
  if (shown.textContent !== text) shown.textContent = text;
}

export default class CutTextTitles {
  static $inject = ['eventBus'];

  constructor(eventBus: EventBus) {
    eventBus.on(['shape.added', 'shape.changed', 'connection.added', 'connection.changed'], ({ element, gfx }: { element: Element; gfx?: SVGElement }) =>
      showWhole(element, gfx),
    );
  }
}
