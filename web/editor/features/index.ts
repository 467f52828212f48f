// The product's changes to the toolkit, started with the modeler in this
// order, and the behaviours that keep plain attributes on copy and replace
// and undrawn diagram interchange on save.
import type { KindSource } from '../kind-lookup';
import CustomContextPad from './context-pad';
import CustomPalette from './palette';
import PlainAttributeCopyModule from './plain-attributes';
import CustomRenderer from './renderer';
import CustomRules from './rules';
import KeepUndrawnDiModule from './undrawn-di';

export function editorModules(kinds: KindSource) {
  const customModule = {
    __init__: ['customPalette', 'customRenderer', 'customContextPad', 'customRules'],
    customPalette: ['type', CustomPalette],
    customRenderer: ['type', CustomRenderer],
    customContextPad: ['type', CustomContextPad],
    customRules: ['type', CustomRules],
    kivKindSource: ['value', kinds],
  };
  return [customModule, PlainAttributeCopyModule, KeepUndrawnDiModule];
}
