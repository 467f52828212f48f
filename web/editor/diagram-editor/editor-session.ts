// One modeler and the page around it: publishes the modeler and selection,
// marks the document dirty on every change, brings the step-type entries in
// step as a diagram is opened or written, and offers import, export, undo
// and zoom. Edits keep the entries in step inside their own commands.
import type { BpmnModdle } from 'bpmn-moddle';
import type { Root } from 'bpmn-js/lib/model/Types';
import type CommandStack from 'diagram-js/lib/command/CommandStack';
import type Canvas from 'diagram-js/lib/core/Canvas';
import type ElementRegistry from 'diagram-js/lib/core/ElementRegistry';
import type EventBus from 'diagram-js/lib/core/EventBus';
import type Selection from 'diagram-js/lib/features/selection/Selection';
import type ZoomScroll from 'diagram-js/lib/navigation/zoomscroll/ZoomScroll';
import type { KindSource } from '../kind-lookup';
import type { SelectableElement } from '../selection';
import { normalizeWorkflowMeta } from '../workflow-meta';
import { droppedContent, type DroppedContent, type ImportWarning } from '../moddle/dropped-content';
import type EditorModeler from '../writer/EditorModeler';
import { getDiagramRoot, type CanvasRoots } from './diagram-root';
import { errorExcerpt } from './error-excerpt';

/** What the session uses of the editor's modeler. */
export type SessionModeler = Pick<EditorModeler, 'get' | 'importXML' | 'saveXML' | 'destroy'>;

// The toolkit's canvas also centres a fitted diagram, which its type leaves out.
interface FittingCanvas {
  zoom(scale: 'fit-viewport', center: 'auto'): number;
}

export interface SelectionWriter {
  setElement(element: SelectableElement | null): void;
  setStepType(stepType: string): void;
  setModeler(modeler: unknown): void;
}

export interface EditorHooks {
  selection: SelectionWriter;
  markDirty(): void;
  kinds: KindSource;
  logError?: (message: string, error: unknown) => void;
}

export interface ImportResult {
  /** The step-type entries needed an update. */
  migrated: boolean;
  /** The document was imported and is on the canvas. */
  ok: boolean;
  error?: string;
  /** What the reader left out of the model, when it left something out. */
  dropped?: DroppedContent;
}

export const IMPORT_FAILURE_MESSAGE = 'Failed to import XML:';
export const LABEL_EDITOR_SELECTOR = '.djs-direct-editing-content';

// Amounts only give the direction; the toolkit steps by log10(20)/20.
const ZOOM_AMOUNT = 0.3;
const TOP_LEFT = { x: 0, y: 0 };

const defaultLogError = (message: string, error: unknown) => console.error(message, error);

function describe(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export class EditorSession {
  private readonly logError: (message: string, error: unknown) => void;
  private destroyed = false;

  constructor(
    private readonly modeler: SessionModeler,
    private readonly host: ParentNode,
    private readonly hooks: EditorHooks,
  ) {
    this.logError = hooks.logError ?? defaultLogError;
    this.subscribe();
    hooks.selection.setModeler(modeler);
  }

  private service<T>(name: string): T {
    return this.modeler.get<T>(name);
  }

  private subscribe(): void {
    const eventBus = this.service<EventBus>('eventBus');
    eventBus.on('directEditing.activate', () => this.quietLabelEditor());
    eventBus.on('selection.changed', (event: { newSelection: SelectableElement[] }) =>
      this.hooks.selection.setElement(event.newSelection[0] ?? this.canvasRoot()),
    );
    eventBus.on('commandStack.changed', () => {
      const focus: SelectableElement | undefined = this.service<Selection>('selection').get()[0] ?? this.canvasRoot();
      this.hooks.selection.setStepType(focus?.businessObject?.stepType || '');
      this.hooks.markDirty();
    });
  }

  private quietLabelEditor(): void {
    const editor = this.host.querySelector(LABEL_EDITOR_SELECTOR);
    if (!editor) return;
    editor.setAttribute('autocorrect', 'off');
    editor.setAttribute('autocapitalize', 'off');
    editor.setAttribute('spellcheck', 'false');
  }

  private canvasRoot(): SelectableElement {
    return this.service<Canvas>('canvas').getRootElement();
  }

  private diagramRoot(): Root | undefined {
    return getDiagramRoot(this.service<CanvasRoots>('canvas'));
  }

  private liveDiagramRoot(): Root | undefined {
    if (this.destroyed) return undefined;
    const root = this.diagramRoot();
    return root?.businessObject ? root : undefined;
  }

  // The entries of an opened file are brought in step before any edit, and
  // a file is written in step; neither is an edit of the user's, so neither
  // leaves a step to undo nor cuts off what can be redone.
  /** Brings the step-type entries up to date; true when entries changed. */
  private normalize(): boolean {
    const root = this.liveDiagramRoot();
    if (!root) return false;
    return normalizeWorkflowMeta(root.businessObject, this.service<BpmnModdle>('moddle'), this.service<ElementRegistry>('elementRegistry'), this.hooks.kinds());
  }

  async importXml(xml: string): Promise<ImportResult> {
    try {
      const imported = await this.modeler.importXML(xml);
      // The toolkit types the warnings as texts; they are the reader's warnings.
      const dropped = droppedContent((imported?.warnings ?? []) as unknown as ImportWarning[], xml);
      this.fitViewport();
      const migrated = this.normalize();
      return dropped ? { migrated, ok: true, dropped } : { migrated, ok: true };
    } catch (error) {
      const text = describe(error);
      const excerpt = errorExcerpt(text);
      // A long error is logged as its excerpt: a console line of megabytes
      // holds the page up for seconds.
      this.logError(IMPORT_FAILURE_MESSAGE, excerpt === text ? error : excerpt);
      return { migrated: false, ok: false, error: excerpt };
    }
  }

  /** Failures of the writer reach the caller. */
  async getXml(): Promise<string | null> {
    this.normalize();
    const { xml } = await this.modeler.saveXML({ format: true });
    return xml ?? null;
  }

  undo(): void {
    this.service<CommandStack>('commandStack').undo();
  }

  redo(): void {
    this.service<CommandStack>('commandStack').redo();
  }

  zoomIn(): void {
    this.service<ZoomScroll>('zoomScroll').zoom(ZOOM_AMOUNT, TOP_LEFT);
  }

  zoomOut(): void {
    this.service<ZoomScroll>('zoomScroll').zoom(-ZOOM_AMOUNT, TOP_LEFT);
  }

  fitViewport(): void {
    this.service<FittingCanvas>('canvas').zoom('fit-viewport', 'auto');
  }

  getService<T = unknown>(name: string): T | undefined {
    return this.modeler.get(name, false) ?? undefined;
  }

  destroy(): void {
    this.destroyed = true;
    this.modeler.destroy();
  }
}
