#!/usr/bin/env node
// Makes a development key pair for element-kind signatures:
//   node tools/kind-key.mjs --out-dir DIR
// writes DIR/kind-signing.pem, an ECDSA P-256 private key (PKCS#8, mode
// 0600). An existing key is never replaced; the command then does nothing.
import { generateKeyPairSync } from 'node:crypto';
import { existsSync, mkdirSync, renameSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const args = process.argv.slice(2);
if (args.length !== 2 || args[0] !== '--out-dir') {
  process.stderr.write('usage: kind-key.mjs --out-dir DIR\n');
  process.exit(2);
}
const dir = args[1];
const privatePath = join(dir, 'kind-signing.pem');

if (!existsSync(privatePath)) {
  mkdirSync(dir, { recursive: true, mode: 0o700 });
  const { privateKey } = generateKeyPairSync('ec', { namedCurve: 'P-256' });
  // Written under a temporary name and renamed, so that an interrupted run
  // never leaves half a key under the real name.
  const partial = `${privatePath}.${process.pid}.tmp`;
  writeFileSync(partial, privateKey.export({ type: 'pkcs8', format: 'pem' }), { mode: 0o600, flag: 'wx' });
  renameSync(partial, privatePath);
}
