export const LAYERS: readonly string[];
export const SHARED_GROUND: readonly string[];

export interface FoundImport {
  specifier: string;
  line: number;
}

export interface LayerViolation extends FoundImport {
  /** The importing file, relative to the page's folder. */
  file: string;
  problem: string;
}

export function importsOf(text: string): FoundImport[];
export function layerProblem(from: string | null, to: string): string | null;
export function checkLayers(pageFolder: string): { files: number; imports: number; problems: LayerViolation[] };
