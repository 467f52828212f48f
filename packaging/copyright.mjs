#!/usr/bin/env node
// Writes the packages' copyright file in the machine-readable format: the
// program's own notice, then every component that ships inside it, each with
// its copyright and licence:
//  - the C++ header libraries compiled into the executable
//    (packaging/compiled-in.json), as their Debian packages state them;
//  - the npm packages that the bundler put into the page (the list that the
//    page build writes, web/build/bundled-packages.js).
// Licences that Debian keeps in /usr/share/common-licenses are named and
// pointed at; every other licence is given in full.
//
// It also writes, for the .rpm's licence field, the SPDX expression of all
// these licences.
//
//   node packaging/copyright.mjs --version <x.y.z> --bundled <list.json>
//        --compiled-in <compiled-in.json> --out <file> --spdx-out <file>

import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseArgs } from 'node:util';

const { values: args } = parseArgs({
  options: {
    version: { type: 'string' },
    bundled: { type: 'string' },
    'compiled-in': { type: 'string' },
    out: { type: 'string' },
    'spdx-out': { type: 'string' },
  },
});
if (!args.version || !args.bundled || !args['compiled-in'] || !args.out || !args['spdx-out']) {
  console.error('usage: copyright.mjs --version <x.y.z> --bundled <list.json> --compiled-in <compiled-in.json>' +
    ' --out <file> --spdx-out <file>');
  process.exit(2);
}

// The licences in /usr/share/common-licenses, by their SPDX and their
// Debian names.
const COMMON_LICENCES = new Map([
  ['Apache-2.0', 'Apache-2.0'], ['CC0-1.0', 'CC0-1.0'], ['MPL-1.1', 'MPL-1.1'], ['MPL-2.0', 'MPL-2.0'],
  ['GPL-2.0-only', 'GPL-2'], ['GPL-2.0-or-later', 'GPL-2'], ['GPL-3.0-only', 'GPL-3'], ['GPL-3.0-or-later', 'GPL-3'],
  ['LGPL-2.1-only', 'LGPL-2.1'], ['LGPL-2.1-or-later', 'LGPL-2.1'], ['LGPL-3.0-only', 'LGPL-3'], ['LGPL-3.0-or-later', 'LGPL-3'],
  ['GPL-2', 'GPL-2'], ['GPL-2+', 'GPL-2'], ['GPL-3', 'GPL-3'], ['GPL-3+', 'GPL-3'],
  ['LGPL-2.1', 'LGPL-2.1'], ['LGPL-2.1+', 'LGPL-2.1'], ['LGPL-3', 'LGPL-3'], ['LGPL-3+', 'LGPL-3'],
]);
// Debian's short names where they differ from the SPDX ones.
const DEBIAN_NAMES = new Map([['MIT', 'Expat']]);

// A text as the field's continuation lines: one blank first, an empty line as ".".
const continuation = (text) => text.split('\n').map((line) => (line.trim() ? ` ${line.trimEnd()}` : ' .')).join('\n');

function paragraph(fields) {
  return Object.entries(fields)
    .filter(([, value]) => value !== undefined)
    .map(([name, value]) => {
      const [first, ...rest] = value.split('\n');
      return [`${name}: ${first}`, ...rest.map((l) => continuation(l))].join('\n');
    })
    .join('\n');
}

// The licence field of a component: its name, then the pointer to the
// common licence or the full text.
function licenceField(spdx, fullText) {
  const common = COMMON_LICENCES.get(spdx);
  if (common) {
    return `${spdx}\nOn Debian systems, the full text of this licence can be found in\n/usr/share/common-licenses/${common}.`;
  }
  return `${DEBIAN_NAMES.get(spdx) ?? spdx}\n${fullText}`;
}

// SPDX names of the licences that the file names.
const spdxNames = new Set(['LicenseRef-KIV-Strovo']);

// --- npm packages in the page

function npmLicenceText(folder) {
  const file = readdirSync(folder).find((f) => /^(licen[cs]e|copying)(\.(md|txt))?$/i.test(f));
  return file ? readFileSync(join(folder, file), 'utf8').replace(/\r\n/g, '\n').trim() : '';
}

function npmCopyright(pkg, text) {
  const holders = text
    .split('\n')
    .map((line) => {
      const m = /^\s*copyright\s+(?:(?:\(c\)|©)\s*(.+)|(\d{4}.*))$/i.exec(line);
      return m?.[1] ?? m?.[2];
    })
    .filter((holder) => holder && !/\[yyyy\]/i.test(holder))
    .map((holder) => holder.replace(/\[([^\]]+)\]\([^)]*\)/g, '$1').trim());
  if (holders.length > 0) return holders.join('\n');
  const author = typeof pkg.author === 'string' ? pkg.author : pkg.author?.name;
  return author ?? `the ${pkg.name} authors`;
}

function npmParagraph({ name, folder }) {
  const pkg = JSON.parse(readFileSync(join(folder, 'package.json'), 'utf8'));
  const text = npmLicenceText(folder);
  let spdx = typeof pkg.license === 'string' ? pkg.license : pkg.license?.type;
  if (!spdx || !/^[A-Za-z0-9.+-]+$/.test(spdx)) spdx = `LicenseRef-${name.replace(/[^A-Za-z0-9.-]/g, '-')}`;
  if (!text && !COMMON_LICENCES.has(spdx)) {
    throw new Error(`${name} ${pkg.version}: no licence file and licence ${spdx} is not a common one`);
  }
  spdxNames.add(spdx);
  return paragraph({
    Files: `web/node_modules/${name}/*`,
    Copyright: npmCopyright(pkg, text),
    License: licenceField(spdx, text),
    Comment: `npm package ${name} ${pkg.version}, bundled into the page.`,
  });
}

// --- C++ header libraries compiled into the executable

// The paragraphs of a machine-readable copyright file.
function paragraphsOf(text) {
  return text.split(/\n\s*\n/).map((block) => {
    const fields = {};
    let last;
    for (const line of block.split('\n')) {
      const m = /^([A-Za-z-]+):\s?(.*)$/.exec(line);
      if (m && !line.startsWith(' ')) {
        last = m[1];
        fields[last] = m[2];
      } else if (last && line.startsWith(' ')) {
        fields[last] += `\n${line.slice(1) === '.' ? '' : line.slice(1)}`;
      }
    }
    return fields;
  });
}

function debianVersion(pkg) {
  return execFileSync('dpkg-query', ['-W', '-f', '${Version}', pkg], { encoding: 'utf8' }).trim();
}

function compiledInParagraph({ name, debianPackage, files, spdx, note }) {
  spdxNames.add(spdx);
  const source = `/usr/share/doc/${debianPackage}/copyright`;
  const paragraphs = paragraphsOf(readFileSync(source, 'utf8'));
  const main = paragraphs.find((p) => p.Files?.trim() === '*');
  if (!main?.Copyright || !main.License) throw new Error(`${source} has no "Files: *" paragraph with a licence`);
  const licence = main.License.split('\n')[0].trim();
  let text = main.License.split('\n').slice(1).join('\n').trim();
  if (!text) text = paragraphs.find((p) => !p.Files && p.License?.split('\n')[0].trim() === licence)?.License
    .split('\n').slice(1).join('\n').trim();
  if (!text && !COMMON_LICENCES.has(licence)) throw new Error(`${source} gives no text for the licence ${licence}`);
  return paragraph({
    Files: files,
    Copyright: main.Copyright.trim(),
    License: licenceField(licence, text),
    Comment: `${name} ${debianVersion(debianPackage)} (Debian package ${debianPackage}), headers compiled into\n` +
      `/usr/bin/kiv-strovo.${note ? ` ${note}` : ''}`,
  });
}

const bundled = JSON.parse(readFileSync(args.bundled, 'utf8'));
const compiledIn = JSON.parse(readFileSync(args['compiled-in'], 'utf8'));

const parts = [
  paragraph({
    Format: 'https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/',
    'Upstream-Name': 'KIV Strovo',
    'Upstream-Contact': 'KIV Strovo Team <packages@kivstrovo.example>',
    Comment: `KIV Strovo ${args.version}. The executable carries the C++ header libraries and\n` +
      'its page the npm packages named below, each under its own licence.',
  }),
  paragraph({
    Files: '*',
    Copyright: '2026 KIV Strovo Team',
    License: 'LicenseRef-KIV-Strovo\nAll rights reserved.',
  }),
  ...compiledIn.map(compiledInParagraph),
  ...bundled.map(npmParagraph),
];
writeFileSync(args.out, parts.join('\n\n') + '\n');
writeFileSync(args['spdx-out'], [...spdxNames].join(' AND ') + '\n');
