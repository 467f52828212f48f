// A kind name longer than its task is wide ends before the task's right
// border; what is drawn is measured by the engine itself.
import { diagram } from '../diagrams';
import { openEditor } from '../editor-fixture';
import { equal, test, truthy } from '../harness';
import { REVIEW_KIND, withReviewKind } from '../long-kind-name';

function drawnName(gfx: SVGElement) {
  const name = gfx.querySelector('.djs-visual [data-kiv-label]') as SVGTextContentElement;
  const box = name.getBBox();
  return { text: name.textContent ?? '', right: box.x + box.width };
}

test('a long kind name is shortened to the width of its task, and shown whole when it fits', async () => {
  const editor = await openEditor({
    xml: diagram([
      { id: 'Review', attrs: 'name="Check the draft" kiv:stepType="my-review-step"' },
      { id: 'Context', attrs: 'kiv:stepType="context"' },
    ]),
    kinds: withReviewKind,
  });
  const review = editor.element('Review');
  for (const width of [100, 60, 160]) {
    editor.service('modeling').resizeShape(review, { x: review.x, y: review.y, width, height: review.height });
    const drawn = drawnName(editor.gfx('Review'));
    truthy(drawn.right <= width, `name ends at ${drawn.right} on a task ${width} wide: "${drawn.text}"`);
    truthy(drawn.text.startsWith('\u2714'), `name start: "${drawn.text}"`);
    if (width === 160) equal(drawn.text, REVIEW_KIND.name, 'name on a wide task');
    else truthy(drawn.text.endsWith('\u2026') && drawn.text.length < REVIEW_KIND.name.length, `shortened: "${drawn.text}"`);
  }
  // Short names are drawn whole; the model keeps its step type.
  equal(drawnName(editor.gfx('Context')).text, 'Context', 'short name');
  equal(review.businessObject.stepType, 'my-review-step', 'step type in the model');
  editor.close();
});
