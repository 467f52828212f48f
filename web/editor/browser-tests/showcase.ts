// A few kinds side by side, for a look at the renderer.
import { diagram } from './diagrams';
import { openEditor } from './editor-fixture';

export async function showcase(): Promise<void> {
  const editor = await openEditor({
    xml: diagram(
      [
        { id: 'Start', type: 'startEvent' },
        { id: 'Context', attrs: 'name="Read the brief" kiv:stepType="context"' },
        { id: 'Plain', attrs: 'name="Plain step"' },
        { id: 'Rule', attrs: 'name="House style" kiv:stepType="rule"' },
        { id: 'User', type: 'userTask', attrs: 'name="Review"' },
        { id: 'End', type: 'endEvent' },
      ],
      [
        { id: 'F1', from: 'Start', to: 'Context' },
        { id: 'F2', from: 'Context', to: 'Plain' },
        { id: 'F3', from: 'Plain', to: 'Rule' },
        { id: 'F4', from: 'Rule', to: 'User' },
        { id: 'F5', from: 'User', to: 'End' },
      ],
      '',
      3,
    ),
  });
  editor.service('selection').select(editor.element('Context'));
}
