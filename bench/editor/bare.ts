// The toolkit's modeler as it comes: no modules of ours, no metamodel
// extension, the toolkit's style sheets, the same stage. It starts from the
// same blank document as the editor and fits each import into the view.
import Modeler from 'bpmn-js/lib/Modeler';
import 'bpmn-js/dist/assets/diagram-js.css';
import 'bpmn-js/dist/assets/bpmn-js.css';
import 'bpmn-js/dist/assets/bpmn-font/css/bpmn.css';
import { newDiagramXml } from '../../web/editor/template';
import { installBench, stageHost } from './workload';

installBench(async () => {
  const modeler: any = new Modeler({ container: stageHost() });
  const importXml = async (xml: string) => {
    await modeler.importXML(xml);
    modeler.get('canvas').zoom('fit-viewport', 'auto');
  };
  await importXml(newDiagramXml('Untitled Workflow'));
  return {
    importXml,
    exportXml: async () => (await modeler.saveXML({ format: true })).xml ?? null,
    service: (name: string) => modeler.get(name),
  };
});
