import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { bundledPackagesPlugin, packageFolderOf } from './bundled-packages.js';

describe('bundled packages', () => {
  it.each([
    ['/w/node_modules/diagram-js/lib/core/Canvas.js', '/w/node_modules/diagram-js'],
    ['/w/node_modules/@scope/ui/dist/index.js', '/w/node_modules/@scope/ui'],
    ['/w/node_modules/a/node_modules/b/index.js', '/w/node_modules/a/node_modules/b'],
    ['\0/w/node_modules/svelte/src/internal/client/index.js?commonjs-proxy', '/w/node_modules/svelte'],
    ['/w/node_modules/bpmn-js/dist/assets/bpmn-js.css?direct', '/w/node_modules/bpmn-js'],
    ['/w/editor/Editor.svelte', undefined],
    ['\0vite/preload-helper.js', undefined],
  ])('finds the package folder of %s', (id, folder) => {
    expect(packageFolderOf(id)).toBe(folder);
  });

  const root = mkdtempSync(join(tmpdir(), 'kiv-bundled-'));
  afterAll(() => rmSync(root, { recursive: true, force: true }));

  it("lists each package of the chunks' modules and the emitted files' sources once, with its version", () => {
    const modules = join(root, 'node_modules');
    const fixture = { a: '1.0.0', '@s/b': '2.1.0', 'a/node_modules/c': '3.0.0-beta.1', font: '0.4.0' };
    for (const [path, version] of Object.entries(fixture)) {
      mkdirSync(join(modules, path), { recursive: true });
      const name = path.split('/node_modules/').pop();
      writeFileSync(join(modules, path, 'package.json'), JSON.stringify({ name, version }));
    }
    const output = join(root, 'bundled.json');
    const plugin = bundledPackagesPlugin(output);
    const bundle = {
      'index.js': { type: 'chunk', moduleIds: [join(root, 'src/main.ts'), join(modules, 'a/index.js'),
        join(modules, 'a/node_modules/c/lib/x.js'), join(modules, 'a/lib/y.js')] },
      'vendor.js': { type: 'chunk', moduleIds: [join(modules, '@s/b/dist/b.js')] },
      'icons.woff2': { type: 'asset', originalFileNames: [join(modules, 'font/dist/icons.woff2')] },
      'index.html': { type: 'asset', originalFileNames: [join(root, 'index.html')] },
    };
    (plugin.generateBundle as unknown as (o: unknown, b: unknown) => void)({}, bundle);
    const listed = JSON.parse(readFileSync(output, 'utf8')) as { name: string; version: string }[];
    expect(listed.map(({ name, version }) => `${name} ${version}`)).toEqual(
      ['@s/b 2.1.0', 'a 1.0.0', 'c 3.0.0-beta.1', 'font 0.4.0']);
  });
});
