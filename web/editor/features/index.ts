// The product's changes to the toolkit, started with the modeler in this
// order; tasks drawn again when the kinds they show change; the behaviours
// that keep plain attributes on copy and replace and undrawn diagram
// interchange on save, and the ones that keep every command
// whole and undoable: a command stack that rolls back a failed command, the
// model parents the toolkit cannot find, the targets of data input
// associations, lanes without a pool, lanes as the target of a move, the
// lanes' node lists, the flows
// other tools drew against the rules, the bounds a file was opened with and
// the facts an undo would rebuild rather than put back; the step-type
// entries kept in step within the command that adds or removes tasks, and
// edits of many elements at once in time that grows with their number; and
// steps of the wheel and drags of the canvas that only move what is painted
// until they rest.
import type { KindSource } from '../kind-lookup';
import BulkEditsModule from './bulk-edits';
import CustomContextPad from './context-pad';
import ExactUndoModule from './exact-undo';
import KeepImportedBoundsModule from './imported-bounds';
import KindRedrawModule from './kind-redraw';
import KeptFlowsModule from './kept-flows';
import LaneRefsModule from './lane-refs';
import LaneTargetsModule from './lane-targets';
import CustomPalette, { EntrylessPalette } from './palette';
import CustomRenderer from './renderer';
import CustomRules from './rules';
import SemanticParentsModule from './semantic-parents';
import KeepUndrawnDiModule from './undrawn-di';
import UnpooledLanesModule from './unpooled-lanes';
import { StepTypeEntryModule } from '../workflow-meta';
import ToolkitServicesModule from '../toolkit-services';

export function editorModules(kinds: KindSource) {
  const customModule = {
    __init__: ['customPalette', 'customRenderer', 'customContextPad', 'customRules'],
    palette: ['type', EntrylessPalette],
    customPalette: ['type', CustomPalette],
    customRenderer: ['type', CustomRenderer],
    customContextPad: ['type', CustomContextPad],
    customRules: ['type', CustomRules],
    kivKindSource: ['value', kinds],
  };
  return [
    customModule,
    ToolkitServicesModule,
    KindRedrawModule,
    KeepUndrawnDiModule,
    SemanticParentsModule,
    UnpooledLanesModule,
    LaneTargetsModule,
    LaneRefsModule,
    KeptFlowsModule,
    KeepImportedBoundsModule,
    ExactUndoModule,
    StepTypeEntryModule,
    BulkEditsModule,
  ];
}
