// Mounts the real editor component on the stage, with the built-in kinds or
// a given kind source, and keeps the dirty flag that the page would keep.
import { flushSync, mount, unmount } from 'svelte';
import { loadTypeRegistry } from '../../kinds';
import { DiagramEditor } from '..';
import { getDiagramRoot } from '../diagram-editor/diagram-root';
import type { KindSource } from '../kind-lookup';
import { newDiagramXml } from '../template';

let kindsLoaded: Promise<unknown> | undefined;

export interface OpenEditor {
  component: any;
  host: HTMLElement;
  service<T = any>(name: string): T;
  element(id: string): any;
  gfx(id: string): SVGElement;
  entries(): [string, string][];
  isDirty(): boolean;
  markClean(): void;
  close(): void;
}

export async function openEditor(options: { xml?: string; kinds?: KindSource } = {}): Promise<OpenEditor> {
  kindsLoaded ??= loadTypeRegistry();
  await kindsLoaded;
  const stage = document.getElementById('stage')!;
  const host = document.createElement('div');
  host.style.cssText = 'position:absolute;inset:0;';
  stage.appendChild(host);
  let dirty = false;
  const markDirty = () => (dirty = true);
  const props = options.kinds ? { kinds: options.kinds, markDirty } : { markDirty };
  const component: any = mount(DiagramEditor, { target: host, props });
  // The modeler is built when the component's mount effects run.
  flushSync();
  const result = await component.importXml(options.xml ?? newDiagramXml('Untitled Workflow'));
  if (!result.ok) throw new Error(`import failed: ${result.error}`);
  const service = (name: string) => component.getService(name);
  return {
    component,
    host,
    service,
    element: (id) => service('elementRegistry').get(id),
    gfx: (id) => service('elementRegistry').getGraphics(id),
    entries: () => {
      // Also while a sub-process's plane is shown or comes first among the roots.
      const process = getDiagramRoot(service('canvas'))?.businessObject;
      const meta = process?.extensionElements?.values.find((value: any) => value.$type === 'kiv:WorkflowMeta');
      return (meta?.taskTypeEntries ?? []).map((entry: any) => [entry.stepType ?? null, entry.description]);
    },
    isDirty: () => dirty,
    markClean: () => (dirty = false),
    close: () => {
      void unmount(component);
      host.remove();
    },
  };
}
