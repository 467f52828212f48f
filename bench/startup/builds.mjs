// The builds the start-up bench runs: the floor, compiled here from
// bench/floor/floor.c, the bare modeler's page that the floor serves for the
// editor's floor, and the program in a release build of its own.
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));
const OUT = join(ROOT, 'build', 'bench');

const quietly = (command, args) => execFileSync(command, args, { cwd: ROOT, stdio: ['ignore', 'ignore', 'inherit'] });

export function buildFloor() {
  mkdirSync(OUT, { recursive: true });
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'webkit2gtk-4.1'], { encoding: 'utf8' }).trim().split(/\s+/);
  const binary = join(OUT, 'floor');
  quietly('cc', ['-O2', '-Wall', '-o', binary, join(ROOT, 'bench', 'floor', 'floor.c'), ...flags]);
  return binary;
}

// The folder of the built page, for `floor --root`.
export async function buildBareEditor() {
  const vite = createRequire(join(ROOT, 'web', 'package.json')).resolve('vite');
  const { build } = await import(pathToFileURL(vite).href);
  const outDir = join(OUT, 'bare-editor');
  await build({ configFile: join(ROOT, 'bench', 'startup', 'bare-editor', 'vite.config.mjs'), build: { outDir } });
  return outDir;
}

// Release, with the automation path (off unless the WebDriver service
// starts the program) and the update feed on a loopback port where nothing
// listens, so that no run reaches out of the machine.
export function buildProgram() {
  const dir = join(OUT, 'program');
  quietly('cmake', [
    '-S', ROOT, '-B', dir,
    '-DCMAKE_BUILD_TYPE=Release', '-DKIV_TEST_BUILD=ON', '-DKIV_BUILD_TESTS=OFF',
    '-DKIV_UPDATE_ENDPOINT=https://127.0.0.1:9/public/releases/latest.json',
  ]);
  quietly('cmake', ['--build', dir, '-j4']);
  return join(dir, 'src', 'kiv-strovo');
}

// The key and pointer tools of the end-to-end tests (keys and pointer
// through the X server's test extension), compiled here like the floor.
function buildXTestTool(name, sources) {
  mkdirSync(OUT, { recursive: true });
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'x11', 'xtst'], { encoding: 'utf8' }).trim().split(/\s+/);
  const binary = join(OUT, name);
  quietly('c++', ['-O2', '-std=c++17', '-o', binary, ...sources.map((source) => join(ROOT, 'tests', 'platform', source)), ...flags]);
  return binary;
}

export const buildKeyTool = () => buildXTestTool('keys', ['test_keys.cpp', 'x_chord.cpp']);
export const buildPointerTool = () => buildXTestTool('pointer', ['test_pointer.cpp']);
