#!/usr/bin/env node
// Writes the packages' copyright file: the program's own notice, then each
// npm package whose code the built page carries, with its version, licence
// and licence text as its own folder in web/node_modules gives them.
//
//   node packaging/copyright.mjs <web folder> <version> <output file>
//
// The page carries its "dependencies" (with theirs, recursively) and the
// Svelte runtime that the compiled components call; Svelte's own
// dependencies serve its compiler only.

import { existsSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [web, version, output] = process.argv.slice(2);
if (!web || !version || !output) {
  console.error('usage: copyright.mjs <web folder> <version> <output file>');
  process.exit(2);
}

const modules = join(web, 'node_modules');
const readPackage = (name) => JSON.parse(readFileSync(join(modules, name, 'package.json'), 'utf8'));

const bundled = new Map();
function collect(name, withDependencies) {
  if (bundled.has(name)) return;
  const pkg = readPackage(name);
  bundled.set(name, pkg);
  if (withDependencies) for (const dep of Object.keys(pkg.dependencies ?? {})) collect(dep, true);
}
for (const name of Object.keys(JSON.parse(readFileSync(join(web, 'package.json'), 'utf8')).dependencies ?? {})) {
  collect(name, true);
}
collect('svelte', false);

function licenceText(name) {
  const folder = join(modules, name);
  const file = readdirSync(folder).find((f) => /^licen[cs]e(\.(md|txt))?$/i.test(f));
  return file && existsSync(join(folder, file)) ? readFileSync(join(folder, file), 'utf8').trim() : '';
}

const parts = [
  `KIV Strovo ${version}`,
  'Copyright 2026 KIV Strovo Team. All rights reserved.',
  '',
  'The program carries its page, built from the following packages, each',
  'under its own licence:',
];
for (const [name, pkg] of [...bundled].sort(([a], [b]) => a.localeCompare(b))) {
  const text = licenceText(name);
  parts.push('', '-'.repeat(72), `${name} ${pkg.version} (${pkg.license ?? 'no licence field'})`, '');
  parts.push(text || `No licence file; its package states the licence ${pkg.license}.`);
}
writeFileSync(output, parts.join('\n') + '\n');
