// The product's changes to the toolkit, started with the modeler in this
// order, and the behaviours that keep plain attributes on copy and replace
// and undrawn diagram interchange on save, the step-type entries kept in
// step within the command that adds or removes tasks, and edits of many
// elements at once in time that grows with their number.
import type { KindSource } from '../kind-lookup';
import BulkEditsModule from './bulk-edits';
import CustomContextPad from './context-pad';
import CustomPalette from './palette';
import PlainAttributeCopyModule from './plain-attributes';
import CustomRenderer from './renderer';
import CustomRules from './rules';
import KeepUndrawnDiModule from './undrawn-di';
import { StepTypeEntryModule } from '../workflow-meta';

export function editorModules(kinds: KindSource) {
  const customModule = {
    __init__: ['customPalette', 'customRenderer', 'customContextPad', 'customRules'],
    customPalette: ['type', CustomPalette],
    customRenderer: ['type', CustomRenderer],
    customContextPad: ['type', CustomContextPad],
    customRules: ['type', CustomRules],
    kivKindSource: ['value', kinds],
  };
  return [customModule, PlainAttributeCopyModule, KeepUndrawnDiModule, StepTypeEntryModule, BulkEditsModule];
}
