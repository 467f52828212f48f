// Builds the window's modeler with the product's extensions and wires it to
// the selection store and to the page's hooks.
import { editorModules } from '../features';
import KeepFileDiModule from '../file-di';
import type { KindSource } from '../kind-lookup';
import FileFormatModule, { kivModdleDescriptor } from '../moddle';
import { selectionStore } from '../selection';
import EditorModeler from '../writer/EditorModeler';
import XmlSafeTextModule from '../xml-safe-text';
import { EditorSession, type EditorHooks } from './editor-session';
import { loadToolkitIconFont } from './icon-font';

export function createModeler(container: HTMLElement, kinds: KindSource): EditorModeler {
  const modeler = new EditorModeler({
    container,
    additionalModules: [...editorModules(kinds), FileFormatModule, KeepFileDiModule, XmlSafeTextModule],
    moddleExtensions: { kiv: kivModdleDescriptor },
  });
  // The toolkit's logo links to its maker's site: the pointer reaches it,
  // Tab does not, so that the keys go through the window's own controls.
  container.querySelector('.bjs-powered-by')?.setAttribute('tabindex', '-1');
  return modeler;
}

/** What the page hands the editor; the rest has defaults. */
export type PageHooks = Pick<EditorHooks, 'markDirty'> & Partial<EditorHooks>;

export function createEditorSession(container: HTMLElement, kinds: KindSource, hooks: PageHooks): EditorSession {
  loadToolkitIconFont();
  return new EditorSession(createModeler(container, kinds), container, {
    selection: selectionStore,
    kinds,
    ...hooks,
  });
}
