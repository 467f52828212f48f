// The packages made from the test build's executable with development keys
// (packaging/make-packages.sh, as the `package` target runs it): metadata
// and file lists as the package tools read them back, the package kind
// recorded in each package's copy of the executable, and the unpacked .deb's
// executable run without a display.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

const SCRIPT = new URL('../../packaging/make-packages.sh', import.meta.url).pathname;
const PROGRAM = process.env.KIV_STROVO_BIN;
const VERSION = process.env.KIV_VERSION;
const ICON_SIZES = [16, 32, 48, 64, 128, 256];

function run(command, args, options = {}) {
  const r = spawnSync(command, args, { encoding: 'utf8', maxBuffer: 64 << 20, ...options });
  if (r.error) throw r.error;
  return r;
}
function ok(command, args, options) {
  const r = run(command, args, options);
  assert.equal(r.status, 0, `${command} ${args.join(' ')}:\n${r.stdout}${r.stderr}`);
  return r.stdout;
}

// The kind word of the executable's marker: the prefix, a word, zeros.
function recordedKind(file) {
  const bytes = readFileSync(file);
  const prefix = Buffer.from('KIV-PACKAGE-KIND:');
  const kinds = [];
  for (let at = bytes.indexOf(prefix); at >= 0; at = bytes.indexOf(prefix, at + 1)) {
    const rest = bytes.subarray(at + prefix.length, at + 40);
    const word = /^[a-z]+/.exec(rest.toString('latin1'))?.[0];
    if (word && rest.subarray(word.length).every((b) => b === 0)) kinds.push(word);
  }
  assert.equal(kinds.length, 1, `one marker in ${file}: ${kinds}`);
  return kinds[0];
}

function desktopEntry(file) {
  const entry = {};
  for (const line of readFileSync(file, 'utf8').split('\n')) {
    const m = /^([A-Za-z]+)=(.*)$/.exec(line);
    if (m) entry[m[1]] = m[2];
  }
  return entry;
}

const work = mkdtempSync(join(tmpdir(), 'kiv-packages-'));
const out = join(work, 'out');
const deb = join(out, `kiv-strovo_${VERSION}_amd64.deb`);
const rpm = join(out, `kiv-strovo-${VERSION}-1.x86_64.rpm`);
const program = join(work, 'kiv-strovo');
const programBefore = () => readFileSync(program);
let built;

before(() => {
  copyFileSync(PROGRAM, program);
  built = programBefore();
  ok(SCRIPT, ['--program', program, '--out', out, '--version', VERSION,
    '--keys', 'development', '--test-build', '--allow-development-keys']);
});
after(() => rmSync(work, { recursive: true, force: true }));

describe('packages with development keys', () => {
  test('the build tree executable is left as it was, of kind unknown', () => {
    assert.ok(programBefore().equals(built));
    assert.equal(recordedKind(program), 'unknown');
  });

  test('without the allowance, development keys and test builds are refused', () => {
    const cases = [
      { flags: ['--keys', 'development'], says: /development keys.*KIV_UPDATE_PUBKEY_FILE.*KIV_KIND_SIGNING_KEY_FILE/s },
      { flags: ['--keys', 'development', '--test-build'], says: /development keys/ },
      { flags: ['--keys', 'publisher', '--test-build'], says: /test build \(KIV_TEST_BUILD=ON\)/ },
    ];
    for (const c of cases) {
      const refusedOut = join(work, 'refused');
      const r = run(SCRIPT, ['--program', program, '--out', refusedOut, '--version', VERSION, ...c.flags]);
      assert.equal(r.status, 1, c.flags.join(' '));
      assert.match(r.stderr, /^Refusing to make packages/, c.flags.join(' '));
      assert.match(r.stderr, c.says, c.flags.join(' '));
      assert.equal(run('ls', [refusedOut]).status, 2, 'nothing made');
    }
  });

  test('the .deb declares itself and the libraries the executable links', () => {
    const info = ok('dpkg-deb', ['-I', deb]);
    assert.match(info, /^ Package: kiv-strovo$/m);
    assert.match(info, new RegExp(`^ Version: ${VERSION}$`, 'm'));
    assert.match(info, /^ Architecture: amd64$/m);
    const depends = /^ Depends: (.*)$/m.exec(info)[1].split(', ').map((d) => d.split(' ')[0]);
    for (const library of ['libgtk-3-0', 'libwebkit2gtk-4.1-0', 'libbrotli1', 'libsodium23', 'libcurl4',
      'libarchive13', 'libc6', 'fonts-noto-color-emoji']) {
      assert.ok(depends.includes(library), `${library} in ${depends}`);
    }

    const files = ok('dpkg-deb', ['-c', deb]).split('\n').filter(Boolean).map((l) => l.split(/\s+/));
    const byPath = new Map(files.map((f) => [f[5], f]));
    const expected = ['./usr/bin/kiv-strovo', './usr/share/applications/kiv-strovo.desktop',
      './usr/share/doc/kiv-strovo/copyright',
      ...ICON_SIZES.map((s) => `./usr/share/icons/hicolor/${s}x${s}/apps/kiv-strovo.png`)];
    for (const path of expected) assert.ok(byPath.has(path), `${path} in the .deb`);
    assert.deepEqual(byPath.get('./usr/bin/kiv-strovo').slice(0, 2), ['-rwxr-xr-x', 'root/root']);
    assert.ok(files.every((f) => f[1] === 'root/root'), 'everything owned by root');
  });

  test('the .rpm declares itself and the libraries the executable links', () => {
    const info = ok('rpm', ['-qip', rpm]);
    assert.match(info, /^Name\s*: kiv-strovo$/m);
    assert.match(info, new RegExp(`^Version\\s*: ${VERSION}$`, 'm'));
    assert.match(info, /^Architecture: x86_64$/m);
    const requires = ok('rpm', ['-qp', '--requires', rpm]).split('\n');
    for (const need of ['libgtk-3.so.0()(64bit)', 'libwebkit2gtk-4.1.so.0()(64bit)', 'libbrotlidec.so.1()(64bit)',
      'libsodium.so.23()(64bit)', 'libcurl.so.4()(64bit)', 'libarchive.so.13()(64bit)', 'font(notocoloremoji)']) {
      assert.ok(requires.includes(need), `${need} required`);
    }
    const files = ok('rpm', ['-qlp', rpm]).split('\n').filter(Boolean);
    assert.deepEqual(files.sort(), ['/usr/bin/kiv-strovo', '/usr/share/applications/kiv-strovo.desktop',
      ...ICON_SIZES.map((s) => `/usr/share/icons/hicolor/${s}x${s}/apps/kiv-strovo.png`),
      '/usr/share/licenses/kiv-strovo/copyright'].sort());
  });

  test('each package carries its own kind, a desktop entry, icons and the copyright', () => {
    const debRoot = join(work, 'deb-root');
    ok('dpkg-deb', ['-x', deb, debRoot]);
    const rpmRoot = join(work, 'rpm-root');
    ok('rpm2archive', [rpm]);
    ok('mkdir', ['-p', rpmRoot]);
    ok('tar', ['-xzf', `${rpm}.tgz`, '-C', rpmRoot]);

    for (const [root, kind, copyright] of [[debRoot, 'deb', 'usr/share/doc/kiv-strovo/copyright'],
      [rpmRoot, 'rpm', 'usr/share/licenses/kiv-strovo/copyright']]) {
      assert.equal(recordedKind(join(root, 'usr/bin/kiv-strovo')), kind);
      const entry = desktopEntry(join(root, 'usr/share/applications/kiv-strovo.desktop'));
      assert.equal(entry.Type, 'Application');
      assert.equal(entry.Name, 'KIV Strovo');
      assert.ok(entry.Comment?.length > 10);
      assert.equal(entry.Exec, 'kiv-strovo', 'no file argument');
      assert.equal(entry.Icon, 'kiv-strovo');
      assert.match(entry.Categories, /^(\w+;)+$/);
      for (const size of ICON_SIZES) {
        const png = readFileSync(join(root, `usr/share/icons/hicolor/${size}x${size}/apps/kiv-strovo.png`));
        assert.equal(png.readUInt32BE(16), size, `${size} wide`);
        assert.equal(png.readUInt32BE(20), size, `${size} high`);
      }
      const text = readFileSync(join(root, copyright), 'utf8');
      assert.match(text, new RegExp(`^KIV Strovo ${VERSION}\nCopyright`));
      assert.match(text, /^bpmn-js \d+\.\d+\.\d+ /m);
      assert.match(text, /^svelte \d+\.\d+\.\d+ \(MIT\)/m);
    }
  });

  test("the unpacked .deb's executable, without a display, ends with status 101 and the GTK message", () => {
    const root = join(work, 'deb-run');
    ok('dpkg-deb', ['-x', deb, root]);
    const env = { ...process.env, HOME: work };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const r = run(join(root, 'usr/bin/kiv-strovo'), [], { env, timeout: 20000 });
    assert.equal(r.status, 101, r.stderr);
    assert.match(r.stderr, /Failed to initialize gtk backend!/);
  });
});
