#!/usr/bin/env node
// Keeps the page's folders in their layers: each folder may import from the
// folders before it in LAYERS, never from one after it. The shared ground
// (build tooling, static files, test support) serves every layer and imports
// from none. The files at the page's root (its configuration and package
// description) may import anything and be imported by any folder.
// Usage: node build/check-layers.js [folder]   (default: the page's folder)
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

export const LAYERS = ['kinds', 'editor', 'panels', 'frame'];
export const SHARED_GROUND = ['build', 'static', 'test-support'];

const SOURCE_FILE = /\.(?:ts|js|mjs|svelte)$/;
const SKIPPED_FOLDERS = new Set(['node_modules', 'dist']);

// import ... from '…', export ... from '…' (across lines) and import '…'
// count at the start of a line; import('…') and import.meta.glob('…')
// anywhere in code. So comments and texts that mention them do not count.
const STATIC_FORMS = [
  /^[ \t]*(?:import|export)\b[^'"`;]*?\bfrom\s*(['"])([^'"\n]+)\1/gm,
  /^[ \t]*import\s*(['"])([^'"\n]+)\1/gm,
];
const CALL_FORMS = [/\bimport\s*\(\s*(['"`])([^'"`$\n]+)\1\s*\)/g, /\bimport\.meta\.glob\s*\(\s*(['"`])([^'"`$\n]+)\1/g];

/** Whether the line's text before a call leaves it inside a string or a comment. */
function insideTextOrComment(before) {
  const plain = before.replace(/\\./g, '');
  const open = ["'", '"', '`'].some((quote) => plain.split(quote).length % 2 === 0);
  return open || plain.includes('//') || /^\s*\*/.test(plain);
}

/** The module names a source text imports, with the line each stands on. */
export function importsOf(text) {
  const found = [];
  const lineAt = (at) => text.slice(0, at).split('\n').length;
  for (const form of STATIC_FORMS) {
    for (const match of text.matchAll(form)) {
      found.push({ specifier: match[2], line: lineAt(match.index + match[0].lastIndexOf(match[2])) });
    }
  }
  for (const form of CALL_FORMS) {
    for (const match of text.matchAll(form)) {
      const lineStart = text.lastIndexOf('\n', match.index) + 1;
      if (!insideTextOrComment(text.slice(lineStart, match.index))) found.push({ specifier: match[2], line: lineAt(match.index) });
    }
  }
  return found.sort((a, b) => a.line - b.line);
}

/** The top folder of a file inside the page, or null for a file at its root. */
function folderOf(fileInPage) {
  const parts = fileInPage.split(sep);
  return parts.length > 1 ? parts[0] : null;
}

/** Why a file in one top folder may not import from another; null when it may. */
export function layerProblem(from, to) {
  if (from === null || from === to) return null;
  const fromLayer = LAYERS.indexOf(from);
  const toLayer = LAYERS.indexOf(to);
  if (SHARED_GROUND.includes(to)) return null;
  if (SHARED_GROUND.includes(from)) return `${from}/ is shared ground and imports from no layer`;
  if (fromLayer < 0) return `${from}/ has no place in the layers`;
  if (toLayer < 0) return `${to}/ has no place in the layers`;
  if (toLayer > fromLayer) return `${from}/ may not import from ${to}/, a layer above it`;
  return null;
}

function isFolder(path) {
  return statSync(path, { throwIfNoEntry: false })?.isDirectory() ?? false;
}

function* sourceFiles(folder) {
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    if (entry.name.startsWith('.') || SKIPPED_FOLDERS.has(entry.name)) continue;
    const path = join(folder, entry.name);
    if (entry.isDirectory()) yield* sourceFiles(path);
    else if (SOURCE_FILE.test(entry.name)) yield path;
  }
}

/** Every import in the page's folder that runs against the layers. */
export function checkLayers(pageFolder) {
  const problems = [];
  let files = 0;
  let imports = 0;
  for (const file of sourceFiles(pageFolder)) {
    files += 1;
    const from = folderOf(relative(pageFolder, file));
    for (const { specifier, line } of importsOf(readFileSync(file, 'utf8'))) {
      // Packages and virtual modules are outside the page's folders.
      if (!specifier.startsWith('.') && !specifier.startsWith('/')) continue;
      const target = specifier.startsWith('/') ? join(pageFolder, specifier) : resolve(dirname(file), specifier);
      const inPage = relative(pageFolder, target);
      if (inPage.startsWith('..')) continue;
      imports += 1;
      const top = inPage.split(sep)[0];
      if (!isFolder(join(pageFolder, top))) continue;
      const problem = layerProblem(from, top);
      if (problem) problems.push({ file: relative(pageFolder, file), line, specifier, problem });
    }
  }
  return { files, imports, problems };
}

function main() {
  const pageFolder = resolve(process.argv[2] ?? join(dirname(fileURLToPath(import.meta.url)), '..'));
  const { files, imports, problems } = checkLayers(pageFolder);
  for (const { file, line, specifier, problem } of problems) console.error(`${file}:${line}: '${specifier}': ${problem}`);
  if (problems.length > 0) {
    console.error(`${problems.length} import${problems.length === 1 ? '' : 's'} against the layers ${LAYERS.join(' <- ')}`);
    process.exitCode = 1;
  } else {
    console.log(`layers ${LAYERS.join(' <- ')}: ${imports} imports in ${files} files, none upward`);
  }
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
