// The program's editor: the `DiagramEditor` component with the built-in
// kinds and all of its modules, mounted as the test page mounts it.
import { openEditor } from '../../web/editor/browser-tests/editor-fixture';
import { installBench } from './workload';

installBench(async () => {
  const editor = await openEditor();
  return {
    importXml: (xml: string) => editor.component.importXml(xml),
    exportXml: () => editor.component.getXml(),
    service: (name: string) => editor.service(name),
  };
});
