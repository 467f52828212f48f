// An editor for the frame's tests: scripted import answers and exports, and a
// record of every operation it was asked for.
import type { EditorHandle, ImportResult } from '../../editor/diagram-editor';

export type ImportAnswer = ImportResult | ((xml: string) => ImportResult | Promise<ImportResult>);

export class FakeEditor implements EditorHandle {
  readonly calls: string[] = [];
  readonly imported: string[] = [];
  /** What the canvas shows: the last text imported successfully. */
  shown: string | null = null;
  /** Answers for the next imports, in order; then {migrated: false, ok: true}. */
  readonly importAnswers: ImportAnswer[] = [];
  /** The text getXml answers; a function runs on every export. */
  exported: string | null | (() => string | null | Promise<string | null>) = '<definitions id="shown"/>';
  readonly services = new Map<string, unknown>();

  async importXml(xml: string): Promise<ImportResult> {
    this.calls.push('importXml');
    this.imported.push(xml);
    const next = this.importAnswers.shift() ?? { migrated: false, ok: true };
    const answer = typeof next === 'function' ? await next(xml) : next;
    if (answer.ok !== false) this.shown = xml;
    return answer;
  }

  async getXml(): Promise<string | null> {
    this.calls.push('getXml');
    return typeof this.exported === 'function' ? this.exported() : this.exported;
  }

  undo(): void {
    this.calls.push('undo');
  }
  redo(): void {
    this.calls.push('redo');
  }
  zoomIn(): void {
    this.calls.push('zoomIn');
  }
  zoomOut(): void {
    this.calls.push('zoomOut');
  }
  fitViewport(): void {
    this.calls.push('fitViewport');
  }
  getService<T = unknown>(name: string): T | undefined {
    return this.services.get(name) as T | undefined;
  }
}
