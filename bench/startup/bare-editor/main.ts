// The editor's floor at start: the toolkit's bare modeler (the same bpmn-js
// as the page, none of our modules) shows the same blank diagram, fitted
// into the window, and then makes the floor program's one call, which the
// floor logs as ready.
import Modeler from 'bpmn-js/lib/Modeler';
import 'bpmn-js/dist/assets/diagram-js.css';
import 'bpmn-js/dist/assets/bpmn-js.css';
import 'bpmn-js/dist/assets/bpmn-font/css/bpmn.css';
import { newDiagramXml } from '../../../web/editor/template';

declare const webkit: { messageHandlers: { floor: { postMessage(text: string): Promise<string> } } };

// Answered as the program answers a short call: the reply to the message.
let next = 1;
const invoke = (cmd: string, args = {}) => webkit.messageHandlers.floor.postMessage(JSON.stringify({ id: next++, cmd, args }));

const modeler: any = new Modeler({ container: document.getElementById('stage') });
await modeler.importXML(newDiagramXml('Untitled Workflow'));
modeler.get('canvas').zoom('fit-viewport', 'auto');
await invoke('listen', { event: 'close-requested' });
