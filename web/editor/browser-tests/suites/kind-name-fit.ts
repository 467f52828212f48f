// A kind name longer than its task is wide ends before the task's right
// border; what is drawn is measured by the engine itself.
import { builtInTypes } from '../../../kinds';
import { ICON_NAME_GAP } from '../../features/renderer';
import { kindLookupOver } from '../../kind-lookup';
import { kind } from '../../test-support/kinds';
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

test('the kind name keeps its distance from the icon, however wide the icon', async () => {
  const wide = [
    kind({ name: 'Letters', stepType: 'wide-letters', icon: 'WM' }),
    kind({ name: 'Emoji', stepType: 'wide-emoji', icon: '\u{1F916}' }),
    kind({ name: 'Default', stepType: 'wide-default', icon: '?' }),
  ];
  const taskKinds = builtInTypes.filter((each) => each.bpmnType === 'bpmn:Task' && each.stepType);
  const all = [...taskKinds, ...wide];
  const editor = await openEditor({
    xml: diagram(all.map((each, index) => ({ id: `Kind_${index}`, attrs: `kiv:stepType="${each.stepType}"` }))),
    kinds: () => kindLookupOver([...builtInTypes, ...wide]),
  });
  const gaps = all.map((each, index) => {
    const visual = editor.gfx(`Kind_${index}`).querySelector('.djs-visual')!;
    const icon = (visual.querySelector('[data-kiv-icon]') as SVGTextContentElement).getBBox();
    const name = (visual.querySelector('[data-kiv-label]') as SVGTextContentElement).getBBox();
    return { icon: each.icon, gap: Math.round((name.x - (icon.x + icon.width)) * 10) / 10 };
  });
  const builtInLeast = Math.min(...gaps.slice(0, taskKinds.length).map((each) => each.gap));
  for (const { icon, gap } of gaps) truthy(gap >= Math.min(ICON_NAME_GAP, builtInLeast) - 0.5, `icon "${icon}" ends ${gap} before the name`);
  editor.close();
});
