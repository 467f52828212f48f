import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach, describe, expect, it } from 'vitest';
import { checkLayers, importsOf, layerProblem } from './check-layers.js';

const folders: string[] = [];
afterEach(() => {
  for (const folder of folders.splice(0)) rmSync(folder, { recursive: true, force: true });
});

/** A page folder holding the given files (path in the page -> text). */
function pageWith(files: Record<string, string>): string {
  const page = mkdtempSync(join(tmpdir(), 'layers-'));
  folders.push(page);
  for (const [path, text] of Object.entries(files)) {
    mkdirSync(dirname(join(page, path)), { recursive: true });
    writeFileSync(join(page, path), text);
  }
  return page;
}

describe('the layer rule', () => {
  it.each([
    ['frame', 'panels', true],
    ['frame', 'kinds', true],
    ['panels', 'editor', true],
    ['editor', 'kinds', true],
    ['panels', 'panels', true],
    ['kinds', 'test-support', true],
    ['frame', 'build', true],
    ['editor', 'static', true],
    [null, 'frame', true],
    ['kinds', 'editor', false],
    ['editor', 'panels', false],
    ['editor', 'frame', false],
    ['panels', 'frame', false],
    ['test-support', 'editor', false],
    ['build', 'kinds', false],
    ['panels', 'tools', false],
    ['tools', 'kinds', false],
  ] as const)('%s/ importing from %s/ is allowed: %s', (from, to, allowed) => {
    expect(layerProblem(from, to) === null).toBe(allowed);
  });
});

describe('finding imports', () => {
  it('finds static, re-exported, side-effect, dynamic and glob imports, each with its line', () => {
    const text = [
      "import Modeler from 'bpmn-js/lib/Modeler';",
      'import {',
      '  a,',
      "} from '../a';",
      "import type { B } from '../b';",
      "export { c } from './c';",
      "export * from './d';",
      "  import '../e.css';",
      "const f = await import('../f');",
      "const g = import.meta.glob('../g/*.bpmn');",
      "// import h from '../h' is only a comment",
      "const text = \"see import i from '../i'\";",
      "const said = 'lazily: import(\"../k\")';",
      "// later: import('../l')",
      'const j = import(`../j/${name}`);',
    ].join('\n');
    expect(importsOf(text)).toEqual([
      { specifier: 'bpmn-js/lib/Modeler', line: 1 },
      { specifier: '../a', line: 4 },
      { specifier: '../b', line: 5 },
      { specifier: './c', line: 6 },
      { specifier: './d', line: 7 },
      { specifier: '../e.css', line: 8 },
      { specifier: '../f', line: 9 },
      { specifier: '../g/*.bpmn', line: 10 },
    ]);
  });
});

describe('checking a page', () => {
  it('refuses the imports that run up the layers, in scripts, modules and components, and accepts the rest', () => {
    const page = pageWith({
      'package.json': '{}',
      'vite.config.ts': "import { frame } from './frame';\n",
      'kinds/index.ts': "import { patience } from '../test-support/time';\nexport const kinds = 1;\n",
      'editor/session.js': "export const load = () => import('../panels/list.js');\n",
      'editor/model.ts': "import { kinds } from '../kinds';\nimport { x } from 'some-package';\nimport { y } from '../../outside';\n",
      'panels/List.svelte': "<script lang=\"ts\">\n  import { kinds } from '../kinds';\n  import { store } from '../frame/stores';\n</script>\n",
      'panels/list.ts': "import { model } from '../editor/model';\nimport { version } from '../package.json';\n",
      'frame/index.ts': "import List from '../panels/List.svelte';\nexport * from '../editor/model';\n",
      'frame/stores/index.ts': 'export const store = 1;\n',
      'test-support/time.ts': "import { kinds } from '../kinds';\n",
    });
    const { problems } = checkLayers(page);
    expect(problems.map(({ file, line, specifier }) => [file, line, specifier])).toEqual([
      ['editor/session.js', 1, '../panels/list.js'],
      ['panels/List.svelte', 3, '../frame/stores'],
      ['test-support/time.ts', 1, '../kinds'],
    ]);
    expect(problems[1].problem).toBe('panels/ may not import from frame/, a layer above it');
  });

  it("accepts the page's own folders as they are", () => {
    const page = join(dirname(fileURLToPath(import.meta.url)), '..');
    expect(checkLayers(page).problems).toEqual([]);
  });
});
