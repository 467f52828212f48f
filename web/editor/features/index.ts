// The product's changes to the toolkit, started with the modeler in this
// order: the kind source; the toolkit services the editor changes, one
// subclass each (`toolkit-services`: among them a command stack that rolls
// back a failed command, the model parents the toolkit cannot find, drawing,
// ordering and selection in time that grows with the number of elements, the
// targets of data input associations, and steps of the wheel and drags of the
// canvas that only move what is painted until they rest); an empty palette,
// tasks drawn in their kind's look, a trimmed context pad and tasks resizable
// to a minimum size; tasks drawn again when the kinds they show change;
// undrawn diagram interchange kept on save, and the behaviours that keep every
// command whole and undoable: lanes without a pool, lanes as the target of a
// move, the lanes' node lists, the flows other tools drew against the rules,
// the bounds a file was opened with and the facts an undo would rebuild rather
// than put back; the step-type entries kept in step within the command that
// adds or removes tasks, and a selection let go of before its elements are
// deleted.
import { kindSourceModule, type KindSource } from '../kind-lookup';
import BulkEditsModule from './bulk-edits';
import TrimmedContextPadModule from './context-pad';
import ExactUndoModule from './exact-undo';
import KeepImportedBoundsModule from './imported-bounds';
import KindRedrawModule from './kind-redraw';
import KeptFlowsModule from './kept-flows';
import LaneRefsModule from './lane-refs';
import LaneTargetsModule from './lane-targets';
import EmptyPaletteModule from './palette';
import KindTaskRendererModule from './renderer';
import TaskResizeRulesModule from './rules';
import KeepUndrawnDiModule from './undrawn-di';
import UnpooledLanesModule from './unpooled-lanes';
import { StepTypeEntryModule } from '../workflow-meta';
import ToolkitServicesModule from '../toolkit-services';

export function editorModules(kinds: KindSource) {
  return [
    kindSourceModule(kinds),
    ToolkitServicesModule,
    EmptyPaletteModule,
    KindTaskRendererModule,
    TrimmedContextPadModule,
    TaskResizeRulesModule,
    KindRedrawModule,
    KeepUndrawnDiModule,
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
