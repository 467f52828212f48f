// What the rest of the page (the window frame, its panels and bars) uses of
// the diagram editor component.
import type { ImportResult } from './editor-session';

export type { ImportResult };

export interface EditorHandle {
  importXml(xml: string): Promise<ImportResult>;
  getXml(): Promise<string | null>;
  undo(): void;
  redo(): void;
  zoomIn(): void;
  zoomOut(): void;
  fitViewport(): void;
  getService<T = unknown>(name: string): T | undefined;
}
