// Builds the window's modeler with the product's extensions and wires it to
// the page's stores.
import Modeler from 'bpmn-js/lib/Modeler';
import { documentStore } from '../../frame/stores';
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

export function createEditorSession(
  container: HTMLElement,
  kinds: KindSource,
  hooks: Partial<EditorHooks> = {},
): EditorSession {
  return new EditorSession(createModeler(container, kinds) as any, container, {
    selection: selectionStore,
    markDirty: documentStore.markDirty,
    kinds,
    ...hooks,
  });
}
