// "Copy to LLM": the diagram's XML on the clipboard, with every edit still
// waiting for its commit applied first so the copy shows what the user sees.
import type { EditorHandle } from '../../editor/diagram-editor';

/** Writes plain text to the clipboard; rejects when the write fails. */
export type ClipboardWrite = (text: string) => Promise<void>;

/** The webview's own clipboard (the page runs in a secure context). */
export const pageClipboard: ClipboardWrite = async (text) => {
  if (!navigator.clipboard) throw new Error('no clipboard');
  await navigator.clipboard.writeText(text);
};

export interface CopyDiagramOptions {
  editor: Pick<EditorHandle, 'getXml'> | null | undefined;
  applyPendingEdits: () => void;
  clipboard: ClipboardWrite;
}

/** Answers whether the XML reached the clipboard; a failed export or write answers false. */
export async function copyDiagramXml({ editor, applyPendingEdits, clipboard }: CopyDiagramOptions): Promise<boolean> {
  if (!editor) return false;
  applyPendingEdits();
  try {
    const xml = await editor.getXml();
    if (xml === null || xml === undefined) return false;
    await clipboard(xml);
    return true;
  } catch {
    return false;
  }
}

/** Copies a card's text; answers whether it reached the clipboard. */
export async function copyText(text: string, clipboard: ClipboardWrite): Promise<boolean> {
  try {
    await clipboard(text);
    return true;
  } catch {
    return false;
  }
}
