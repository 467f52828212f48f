// Runs first on the test page: once any test has opened a context pad, the
// toolkit's icon font is loaded for the page's life and the case below can
// no longer tell whether the editor asked for it.
import { diagram } from '../diagrams';
import { openEditor } from '../editor-fixture';
import { equal, test, truthy } from '../harness';

const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));

test("the toolkit's icon font is loaded as the editor starts, and the first selection loads no font", async () => {
  const face = [...document.fonts].find((font) => font.family.replace(/["']/g, '') === 'bpmn');
  truthy(face, "the toolkit's style sheet declares its icon font");
  const editor = await openEditor({ xml: diagram([{ id: 'A' }, { id: 'B' }]) });
  truthy(face!.status !== 'unloaded', `the icon font asked for once the editor has started (${face!.status})`);
  await face!.loaded;
  // A font that loads now makes the engine lay out every text again.
  let loads = 0;
  const counted = () => {
    loads += 1;
  };
  document.fonts.addEventListener('loading', counted);
  try {
    editor.service('selection').select(editor.element('A'));
    await frame();
    await frame();
    truthy(document.querySelector('.djs-context-pad'), 'the context pad is open');
    equal(loads, 0, 'fonts loaded by the first selection');
  } finally {
    document.fonts.removeEventListener('loading', counted);
    editor.close();
  }
});
