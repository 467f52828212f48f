// @ts-check
// Writes the list of npm packages whose files the built page carries, as the
// bundler saw them: every module of every script chunk and every source of
// every emitted file (style sheets, fonts, images). The packages' copyright
// file is made from this list, so it names exactly what ships.
//
// The list goes to the file that KIV_WEB_BUNDLED_PACKAGES names (outside the
// page's own folder, which is packed into the program as it is); without
// that variable the plugin does nothing.

import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const NODE_MODULES = /[\\/]node_modules[\\/](?:@[^\\/]+[\\/])?[^\\/]+(?=[\\/])/g;

/**
 * The folder (under node_modules) of the innermost package that holds a
 * module: nested node_modules folders name the package that is really used.
 * @param {string} id
 * @returns {string | undefined}
 */
export function packageFolderOf(id) {
  const path = id.replace(/^\0+/, '').replace(/\?.*$/, '');
  let folder;
  for (const m of path.matchAll(NODE_MODULES)) folder = path.slice(0, m.index + m[0].length);
  return folder;
}

/**
 * @param {string | undefined} output
 * @returns {import('vite').Plugin}
 */
export function bundledPackagesPlugin(output = process.env.KIV_WEB_BUNDLED_PACKAGES) {
  return {
    name: 'kiv-bundled-packages',
    apply: 'build',
    generateBundle(_options, bundle) {
      if (!output) return;
      /** @type {Set<string>} */
      const folders = new Set();
      for (const file of Object.values(bundle)) {
        const sources = file.type === 'chunk' ? file.moduleIds : (file.originalFileNames ?? []);
        for (const id of sources) {
          const folder = packageFolderOf(id);
          if (folder) folders.add(folder);
        }
      }
      const packages = [...folders].map((folder) => {
        const pkg = JSON.parse(readFileSync(join(folder, 'package.json'), 'utf8'));
        return { name: pkg.name, version: pkg.version, folder };
      });
      packages.sort((a, b) => a.name.localeCompare(b.name) || a.version.localeCompare(b.version));
      writeFileSync(output, JSON.stringify(packages, null, 2) + '\n');
    },
  };
}
