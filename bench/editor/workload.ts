// What both sides measure, in the same way: import and settle, export,
// delete half of the tasks and settle. "Settle" is the operation's promise,
// then one zero-delay task and two animation frames, so that work the
// editor defers is counted.
import { diagram } from '../../web/editor/browser-tests/diagrams';
import { referenceDiagrams } from '../../web/editor/browser-tests/fixtures';
import { installKeyTimer } from './key-timer';

export interface Side {
  /** Imports the document and fits it into the view. */
  importXml(xml: string): Promise<unknown>;
  exportXml(): Promise<string | null>;
  service(name: string): any;
}

const STEP_TYPES = ['context', 'rule', 'tool', '', 'skill', 'test', 'persona', 'kpi'];

export function generatedTasks(count: number): string {
  const nodes = Array.from({ length: count }, (_, index) => {
    const stepType = STEP_TYPES[index % STEP_TYPES.length];
    return { id: `Task_${index}`, attrs: `name="Step ${index}"${stepType ? ` kiv:stepType="${stepType}"` : ''}` };
  });
  return diagram(nodes, [], '', 50);
}

/** One task with `count` attributes the metamodel does not know. */
export function manyAttributes(count: number): string {
  const attributes = Array.from({ length: count }, (_, index) => `a${index}="v"`).join(' ');
  return diagram([{ id: 'Task_1', attrs: `name="Many" ${attributes}` }]);
}

/** Two tasks and a flow between them whose name is `length` characters of words. */
export function longFlowName(length: number): string {
  const name = 'long name '.repeat(Math.ceil(length / 10)).slice(0, length);
  return diagram([{ id: 'Task_1' }, { id: 'Task_2' }], [{ id: 'Flow_1', from: 'Task_1', to: 'Task_2' }]).replace(
    '<bpmn:sequenceFlow id="Flow_1"',
    `<bpmn:sequenceFlow id="Flow_1" name="${name}"`,
  );
}

function largestReference(): string {
  return [...referenceDiagrams].sort(([, a], [, b]) => b.length - a.length)[0][1];
}

export function subjectXml(subject: string): string {
  if (subject === 'largest') return largestReference();
  const attributes = /^attributes-(\d+)$/.exec(subject);
  if (attributes) return manyAttributes(Number(attributes[1]));
  const longName = /^long-name-(\d+)$/.exec(subject);
  if (longName) return longFlowName(Number(longName[1]));
  const match = /^tasks-(\d+)$/.exec(subject);
  if (!match) throw new Error(`unknown subject ${subject}`);
  return generatedTasks(Number(match[1]));
}

const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
const median = (values: number[]) => [...values].sort((x, y) => x - y)[Math.floor(values.length / 2)];
const VIEW_MOVES = 5;
const VIEW_MOVE_PX = 7;

async function settle(): Promise<void> {
  await new Promise((resolve) => setTimeout(resolve, 0));
  await frame();
  await frame();
}

async function timed(work: () => unknown): Promise<number> {
  const start = performance.now();
  await work();
  await settle();
  return performance.now() - start;
}

function tasksOf(side: Side): any[] {
  return side.service('elementRegistry').filter((element: any) => element.type === 'bpmn:Task');
}

export interface Bench {
  ready: Promise<void>;
  importSettle(subject: string): Promise<{ ms: number; tasks: number }>;
  /** Moves the view a few pixels, as the toolkit's scroll does, and times the frame. */
  moveView(): Promise<{ ms: number; moves: number }>;
  exportXml(): Promise<{ ms: number; length: number }>;
  deleteHalf(): Promise<{ ms: number; tasks: number }>;
  /** Gives the canvas the keyboard, for keys pressed through the X server. */
  focusCanvas(): void;
  /** Where the middle task is drawn, in the page's coordinates, to click it. */
  middleTask(): { x: number; y: number };
  counts(): { tasks: number; selected: number };
  /** From now on, notes the frame after each change of the view's transform. */
  watchView(): void;
  /** The frame after the view's transform last changed, or null. */
  viewChangedFrame(): number | null;
  /** A point of the stage over the bare canvas, in the page's coordinates, to drag it by. */
  bareCanvasPoint(): { x: number; y: number } | null;
  /** From now on, the time between each two frames. */
  watchFrames(): void;
  frameGaps(): number[];
}

declare global {
  interface Window {
    __bench?: Bench;
  }
}

export function installBench(open: () => Promise<Side>): void {
  let side: Side;
  let viewWatch: MutationObserver | undefined;
  let viewChanged: number | null = null;
  let frameGaps: number[] = [];
  installKeyTimer();
  window.__bench = {
    ready: open().then((opened) => {
      side = opened;
    }),
    async importSettle(subject) {
      const xml = subjectXml(subject);
      const ms = await timed(() => side.importXml(xml));
      return { ms, tasks: tasksOf(side).length };
    },
    // The viewport's transform is written as the toolkit's scroll writes it:
    // the bare modeler does so at every step of a drag, the program once a
    // move of its drawing becomes the view's (a zoom, another scroll). The engine lays every text out again after any change
    // of that transform, a pure translation too, which is what this times.
    async moveView() {
      const viewport: SVGGElement = side.service('canvas')._viewport;
      const before = viewport.getAttribute('transform');
      const { a, b, c, d, e, f } = viewport.transform.baseVal.consolidate()?.matrix ?? new DOMMatrix();
      const times: number[] = [];
      for (let move = 1; move <= VIEW_MOVES; move++) {
        const dx = move % 2 ? VIEW_MOVE_PX : 0;
        const start = performance.now();
        viewport.setAttribute('transform', `matrix(${a},${b},${c},${d},${e + dx},${f})`);
        await frame();
        await frame();
        times.push(performance.now() - start);
      }
      if (before === null) viewport.removeAttribute('transform');
      else viewport.setAttribute('transform', before);
      await settle();
      return { ms: median(times), moves: times.length };
    },
    async exportXml() {
      let text: string | null = null;
      const ms = await timed(async () => {
        text = await side.exportXml();
      });
      return { ms, length: (text as string | null)?.length ?? 0 };
    },
    // Every other task: whole step types go, so entries are pruned too.
    async deleteHalf() {
      const half = tasksOf(side).filter((_, index) => index % 2 === 0);
      const ms = await timed(() => side.service('modeling').removeElements(half));
      return { ms, tasks: tasksOf(side).length };
    },
    focusCanvas() {
      side.service('canvas').focus();
    },
    middleTask() {
      const tasks = tasksOf(side);
      const box = side.service('elementRegistry').getGraphics(tasks[Math.floor(tasks.length / 2)]).getBoundingClientRect();
      return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    },
    counts() {
      return { tasks: tasksOf(side).length, selected: side.service('selection').get().length };
    },
    watchView() {
      viewChanged = null;
      viewWatch?.disconnect();
      viewWatch = new MutationObserver(() => {
        requestAnimationFrame(() => requestAnimationFrame(() => (viewChanged = performance.now())));
      });
      const canvas = side.service('canvas');
      viewWatch.observe(canvas._viewport, { attributes: true, attributeFilter: ['transform'] });
      // The program's canvas may move its SVG on the screen instead.
      viewWatch.observe(canvas._svg, { attributes: true, attributeFilter: ['style'] });
    },
    viewChangedFrame: () => viewChanged,
    bareCanvasPoint() {
      const canvas = side.service('canvas');
      const box = canvas.getContainer().getBoundingClientRect();
      const root = canvas.getRootElement().id;
      for (let y = box.top + 10; y < box.bottom - 10; y += 10) {
        for (let x = box.left + 10; x < box.right - 10; x += 10) {
          const under = document.elementFromPoint(x, y);
          const id = under?.closest('[data-element-id]')?.getAttribute('data-element-id');
          if (under && canvas.getContainer().contains(under) && (!id || id === root)) return { x, y };
        }
      }
      return null;
    },
    watchFrames() {
      const gaps: number[] = (frameGaps = []);
      let last = performance.now();
      const tick = (now: number) => {
        if (gaps !== frameGaps) return;
        gaps.push(now - last);
        last = now;
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    },
    frameGaps: () => frameGaps,
  };
}

/** A host filling the stage, as the page gives the editor. */
export function stageHost(): HTMLElement {
  const host = document.createElement('div');
  host.style.cssText = 'position:absolute;inset:0;';
  document.getElementById('stage')!.appendChild(host);
  return host;
}
