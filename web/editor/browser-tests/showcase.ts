// A few kinds side by side, for a look at the renderer.
import { diagram } from './diagrams';
import { openEditor } from './editor-fixture';
import { withReviewKind } from './long-kind-name';

export async function showcase(): Promise<void> {
  const editor = await openEditor({
    xml: diagram(
      [
        { id: 'Start', type: 'startEvent' },
        { id: 'Context', attrs: 'name="Read the brief" kiv:stepType="context"' },
        { id: 'Plain', attrs: 'name="Plain step"' },
        { id: 'Rule', attrs: 'name="House style" kiv:stepType="rule"' },
        { id: 'User', type: 'userTask', attrs: 'name="Review"' },
        { id: 'Long', attrs: 'name="Check the draft" kiv:stepType="my-review-step"' },
        { id: 'End', type: 'endEvent' },
      ],
      [
        { id: 'F1', from: 'Start', to: 'Context' },
        { id: 'F2', from: 'Context', to: 'Plain' },
        { id: 'F3', from: 'Plain', to: 'Rule' },
        { id: 'F4', from: 'Rule', to: 'User' },
        { id: 'F5', from: 'User', to: 'Long' },
        { id: 'F6', from: 'Long', to: 'End' },
      ],
      '',
      3,
    ),
    kinds: withReviewKind,
  });
  editor.service('selection').select(editor.element('Context'));
}
