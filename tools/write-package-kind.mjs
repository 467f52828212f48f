#!/usr/bin/env node
// Records how a copy of the program was packaged, for its updates to pick the
// right release entry and installation:
//
//   node tools/write-package-kind.mjs <program file> <appimage|deb|rpm|unknown>
//
// The program carries a fixed-length marker, "KIV-PACKAGE-KIND:" and the
// kind's word padded with zeros (src/updates/package_kind.cpp). It is
// rewritten in place, so the program is not built again; the file must hold
// the marker exactly once.

import { closeSync, openSync, readFileSync, writeSync } from 'node:fs';

const PREFIX = Buffer.from('KIV-PACKAGE-KIND:');
const MARKER_BYTES = 40; // the size of the program's marker array
const KINDS = ['appimage', 'deb', 'rpm', 'unknown'];

// Offsets where the prefix is followed by a lower-case word and zeros to the
// marker's end: the marker itself, not other texts that quote the prefix.
function markerOffsets(bytes) {
  const found = [];
  for (let at = bytes.indexOf(PREFIX); at >= 0; at = bytes.indexOf(PREFIX, at + 1)) {
    const rest = bytes.subarray(at + PREFIX.length, at + MARKER_BYTES);
    if (rest.length !== MARKER_BYTES - PREFIX.length) continue;
    let i = 0;
    while (i < rest.length && rest[i] >= 0x61 && rest[i] <= 0x7a) i++;
    if (i > 0 && rest.subarray(i).every((b) => b === 0)) found.push(at);
  }
  return found;
}

const [file, kind] = process.argv.slice(2);
if (!file || !KINDS.includes(kind)) {
  console.error(`usage: write-package-kind.mjs <program file> <${KINDS.join('|')}>`);
  process.exit(2);
}
const offsets = markerOffsets(readFileSync(file));
if (offsets.length !== 1) {
  console.error(`${file}: expected one package-kind marker, found ${offsets.length}`);
  process.exit(1);
}
const marker = Buffer.alloc(MARKER_BYTES);
Buffer.concat([PREFIX, Buffer.from(kind)]).copy(marker);
const fd = openSync(file, 'r+');
try {
  writeSync(fd, marker, 0, MARKER_BYTES, offsets[0]);
} finally {
  closeSync(fd);
}
