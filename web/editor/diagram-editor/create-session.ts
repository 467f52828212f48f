// Builds the window's modeler with the product's extensions and wires it to
// the selection store and to the page's hooks.
import Modeler from 'bpmn-js/lib/Modeler';
import { editorModules } from '../features';
import KeepFileDiModule from '../file-di';
import type { KindSource } from '../kind-lookup';
import { installFileFormat, kivModdleDescriptor, type FileModdle } from '../moddle';
import { selectionStore } from '../selection';
import XmlSafeTextModule from '../xml-safe-text';
import { EditorSession, type EditorHooks } from './editor-session';

export function createModeler(container: HTMLElement, kinds: KindSource): Modeler {
  const modeler = new Modeler({
    container,
    additionalModules: [...editorModules(kinds), KeepFileDiModule, XmlSafeTextModule],
    moddleExtensions: { kiv: kivModdleDescriptor },
  });
  installFileFormat(modeler.get<FileModdle>('moddle'));
  return modeler;
}

/** What the page hands the editor; the rest has defaults. */
export type PageHooks = Pick<EditorHooks, 'markDirty'> & Partial<EditorHooks>;

export function createEditorSession(container: HTMLElement, kinds: KindSource, hooks: PageHooks): EditorSession {
  return new EditorSession(createModeler(container, kinds) as any, container, {
    selection: selectionStore,
    kinds,
    ...hooks,
  });
}
