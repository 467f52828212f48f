// Copies the fixture page into the build tree and adds an incompressible
// file, so that the table holds one entry whose stream is larger than it.
import { cpSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [source, target] = process.argv.slice(2);
mkdirSync(target, { recursive: true });
cpSync(source, target, { recursive: true });

let state = 0x2545f4914f6cdd1dn;
const noise = Buffer.alloc(4096);
for (let i = 0; i < noise.length; i++) {
  state ^= state << 13n;
  state ^= state >> 7n;
  state ^= state << 17n;
  state &= (1n << 64n) - 1n;
  noise[i] = Number(state & 0xffn);
}
writeFileSync(join(target, 'favicon.png'), noise);
writeFileSync(join(target, '_app', 'empty.js'), '');
