// What an edit sequence is judged by: the live model's facts, compared as the
// round trip compares files, and the command stack's own bookkeeping.
import { factChanges, modelFacts, type ModelChange } from '../test-support/model-changes';
import type { OpenEditor } from './editor-fixture';

export type ModelState = ReturnType<typeof modelFacts>;

export const modelState = (editor: OpenEditor): ModelState => modelFacts(editor.service('bpmnjs').getDefinitions());

export const changesSince = (before: ModelState, editor: OpenEditor): ModelChange[] =>
  factChanges(before, modelState(editor));

export interface StackState {
  index: number;
  length: number;
  running: number;
}

export function stackState(editor: OpenEditor): StackState {
  const stack = editor.service('commandStack');
  return { index: stack._stackIdx, length: stack._stack.length, running: stack._currentExecution.actions.length };
}

/** Lines that name what changed, short enough for a failure message. */
export const describeChanges = (changes: ModelChange[]) =>
  changes.slice(0, 8).map((change) => `${change.at}: ${change.before ?? '-'} -> ${change.after ?? '-'}`);
