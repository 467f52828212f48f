#!/usr/bin/env node
// Packs a folder of built page files into a C++ source file that defines one
// asset table: every file compressed on its own as one Brotli stream, found by
// a hash-and-displace perfect hash (one hash, one slot, one comparison), plus
// the Content-Security-Policy hash source of every script.
//
//   node tools/gen-assets.mjs --input <dir> --output <file.cpp> --symbol <name>
//
// The hash must match asset_hash.cpp exactly: FNV-1a over the key's bytes
// started from the basis xor the table's seed, then splitmix64 of that for a
// second independent word.

import { createHash } from 'node:crypto';
import { mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, sep } from 'node:path';
import { brotliCompressSync, constants as zlib } from 'node:zlib';

const MASK64 = (1n << 64n) - 1n;
const FNV_BASIS = 0xcbf29ce484222325n;
const FNV_PRIME = 0x100000001b3n;
const KEYS_PER_BUCKET = 5;

function parseArgs(argv) {
  const args = {};
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i];
    const value = argv[i + 1];
    if (!name?.startsWith('--') || value === undefined) {
      throw new Error(`usage: gen-assets.mjs --input <dir> --output <file> --symbol <name>`);
    }
    args[name.slice(2)] = value;
  }
  for (const required of ['input', 'output', 'symbol']) {
    if (!args[required]) throw new Error(`missing --${required}`);
  }
  if (!/^[A-Za-z_][A-Za-z0-9_]*$/.test(args.symbol)) throw new Error(`bad symbol ${args.symbol}`);
  return args;
}

function listFiles(root) {
  const out = [];
  const walk = (dir) => {
    for (const name of readdirSync(dir).sort()) {
      const full = join(dir, name);
      if (statSync(full).isDirectory()) walk(full);
      else out.push(full);
    }
  };
  walk(root);
  return out;
}

function fnv1a(seed, bytes) {
  let h = FNV_BASIS ^ seed;
  for (const b of bytes) {
    h ^= BigInt(b);
    h = (h * FNV_PRIME) & MASK64;
  }
  return h;
}

function splitmix64(x) {
  let z = (x + 0x9e3779b97f4a7c15n) & MASK64;
  z = ((z ^ (z >> 30n)) * 0xbf58476d1ce4e5b9n) & MASK64;
  z = ((z ^ (z >> 27n)) * 0x94d049bb133111ebn) & MASK64;
  return z ^ (z >> 31n);
}

// The three 32-bit words that place a key: g picks the bucket, f1 and f2 mix
// with the bucket's displacement pair to pick the slot.
function keyWords(seed, key) {
  const a = fnv1a(seed, Buffer.from(key, 'utf8'));
  const b = splitmix64(a);
  return { g: Number(a >> 32n), f1: Number(a & 0xffffffffn), f2: Number(b & 0xffffffffn) };
}

function slotOf(words, d1, d2, size) {
  return ((d2 + Math.imul(words.f1, d1) + words.f2) >>> 0) % size;
}

function buildPerfectHash(keys) {
  if (keys.length === 0) return { seed: 0n, displacements: [], order: [] };
  const bucketCount = Math.ceil(keys.length / KEYS_PER_BUCKET);
  for (let attempt = 0n; attempt < 1000n; attempt++) {
    const seed = splitmix64(attempt);
    const words = keys.map((key) => keyWords(seed, key));
    const buckets = Array.from({ length: bucketCount }, (_, index) => ({ index, members: [] }));
    words.forEach((w, i) => buckets[w.g % bucketCount].members.push(i));
    buckets.sort((x, y) => y.members.length - x.members.length || x.index - y.index);

    const taken = new Array(keys.length).fill(-1);
    const displacements = new Array(bucketCount).fill(null).map(() => [0, 0]);
    let ok = true;
    for (const bucket of buckets) {
      if (bucket.members.length === 0) continue;
      let placed = false;
      search: for (let d1 = 0; d1 < keys.length; d1++) {
        for (let d2 = 0; d2 < keys.length; d2++) {
          const slots = bucket.members.map((i) => slotOf(words[i], d1, d2, keys.length));
          if (new Set(slots).size !== slots.length) continue;
          if (slots.some((s) => taken[s] !== -1)) continue;
          slots.forEach((s, j) => (taken[s] = bucket.members[j]));
          displacements[bucket.index] = [d1, d2];
          placed = true;
          break search;
        }
      }
      if (!placed) {
        ok = false;
        break;
      }
    }
    if (ok) return { seed, displacements, order: taken };
  }
  throw new Error('no perfect hash found');
}

function byteArray(name, bytes) {
  const lines = [];
  for (let i = 0; i < bytes.length; i += 32) {
    lines.push('  ' + Array.from(bytes.subarray(i, i + 32)).join(',') + ',');
  }
  // An empty file still needs one element for a valid array.
  if (bytes.length === 0) lines.push('  0,');
  return `alignas(16) const unsigned char ${name}[] = {\n${lines.join('\n')}\n};\n`;
}

function cString(text) {
  return JSON.stringify(text).replace(/\?/g, '\\?');
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  const files = listFiles(args.input).map((full) => {
    const webPath = '/' + relative(args.input, full).split(sep).join('/');
    const raw = readFileSync(full);
    const compressed = brotliCompressSync(raw, {
      params: {
        [zlib.BROTLI_PARAM_QUALITY]: 11,
        [zlib.BROTLI_PARAM_LGWIN]: 22,
        [zlib.BROTLI_PARAM_SIZE_HINT]: raw.length,
      },
    });
    return { webPath, raw, compressed };
  });

  const { seed, displacements, order } = buildPerfectHash(files.map((f) => f.webPath));
  const scripts = files.filter((f) => /\.m?js$/.test(f.webPath));

  let out = '';
  out += '// Generated by tools/gen-assets.mjs from the built page. Do not edit.\n';
  out += '#include "config/asset_table.hpp"\n\n';
  out += 'namespace {\n';
  files.forEach((f, i) => (out += byteArray(`kAsset${i}`, f.compressed)));
  out += '\nconst kiv::config::AssetEntry kEntries[] = {\n';
  for (const fileIndex of order) {
    const f = files[fileIndex];
    out += `  {${cString(f.webPath)}, kAsset${fileIndex}, ${f.compressed.length}u, ${f.raw.length}u},\n`;
  }
  if (order.length === 0) out += '  {"", nullptr, 0u, 0u},\n';
  out += '};\n\nconst kiv::config::Displacement kDisplacements[] = {\n';
  for (const [d1, d2] of displacements) out += `  {${d1}u, ${d2}u},\n`;
  if (displacements.length === 0) out += '  {0u, 0u},\n';
  out += '};\n\nconst kiv::config::HashSource kScriptHashes[] = {\n';
  for (const f of scripts) {
    const digest = createHash('sha256').update(f.raw).digest('base64');
    out += `  {kiv::config::HashKind::Script, ${cString(`'sha256-${digest}'`)}},\n`;
  }
  if (scripts.length === 0) out += '  {kiv::config::HashKind::Script, ""},\n';
  out += '};\n\n}  // namespace\n\n';
  out += 'namespace kiv::config {\n\n';
  out += `extern const AssetTable ${args.symbol};\n`;
  out += `const AssetTable ${args.symbol} = {\n`;
  out += `  PerfectHashMap{0x${seed.toString(16)}ull, kDisplacements, ${displacements.length}u, kEntries, ${order.length}u},\n`;
  out += `  HashList{kScriptHashes, ${scripts.length}u},\n`;
  // No page carries hashes of its own; the empty map keeps a key all the same.
  out += `  PageHashMap{0x${splitmix64(seed).toString(16)}ull, nullptr, 0u, nullptr, 0u},\n`;
  out += '};\n\n}  // namespace kiv::config\n';

  mkdirSync(dirname(args.output), { recursive: true });
  writeFileSync(args.output, out);
}

main();
