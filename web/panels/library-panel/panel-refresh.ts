// When the library and outline panels rebuild: at once when they are shown,
// when the editor's modeler is there and when the kinds change; 50 ms after
// the last change on the command stack or the last import. They listen only
// while shown and do no work while hidden.
import type { EditorHandle } from '../../editor/diagram-editor';
import { debounce } from '../fields/debounce';

export const REFRESH_DELAY_MS = 50;

export type PanelSource = Pick<EditorHandle, 'getService'>;

interface EventBusLike {
  on(event: string, callback: () => void): void;
  off(event: string, callback: () => void): void;
}

// A load replaces the diagram without a command; the panels follow it too.
const REFRESH_EVENTS = ['commandStack.changed', 'import.done'];

export class PanelRefresh {
  private visible = false;
  private source: PanelSource | null = null;
  private detach: (() => void) | null = null;
  private readonly later = debounce(() => this.rebuildIfShown(), REFRESH_DELAY_MS);
  private readonly onChange = () => this.later();

  constructor(private readonly rebuild: (source: PanelSource) => void) {}

  /** `source` is the editor once its modeler exists, else null. */
  update(visible: boolean, source: PanelSource | null): void {
    const wasShown = this.shown();
    const sourceChanged = source !== this.source;
    this.visible = visible;
    this.source = source;
    if (!this.shown() || sourceChanged) this.stopListening();
    if (this.shown() && !this.detach) this.listen(source!);
    if (this.shown() && (!wasShown || sourceChanged)) this.rebuild(source!);
  }

  kindsChanged(): void {
    this.rebuildIfShown();
  }

  dispose(): void {
    this.visible = false;
    this.stopListening();
  }

  private shown(): boolean {
    return this.visible && this.source !== null;
  }

  private rebuildIfShown(): void {
    if (this.shown()) this.rebuild(this.source!);
  }

  private listen(source: PanelSource): void {
    const eventBus = source.getService<EventBusLike>('eventBus');
    if (!eventBus) return;
    for (const event of REFRESH_EVENTS) eventBus.on(event, this.onChange);
    this.detach = () => {
      for (const event of REFRESH_EVENTS) eventBus.off(event, this.onChange);
    };
  }

  private stopListening(): void {
    this.detach?.();
    this.detach = null;
  }
}
