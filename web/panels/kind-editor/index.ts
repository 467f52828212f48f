// The kind editor: the dialog in which the user creates or edits a kind of
// their own. It arrives as a chunk of its own the first time it opens.
import { partLoader } from '../deferred-part';

export const kindEditorPart = partLoader(() => import('./TypeEditor.svelte'));
export {
  BPMN_TYPE_OPTIONS,
  definitionOf,
  derivedStepType,
  draftProblem,
  FIELD_TYPE_OPTIONS,
  initialDraft,
  MAX_FIELDS,
  movedField,
  newField,
  type KindDraft,
} from './draft';
export { saveKind, UNEXPECTED_ERROR, type KindSaving, type SaveOutcome } from './save-kind';
export { pageKindSaving } from './page-saving';
