// The packages made from the test build's executable with development keys
// (packaging/make-packages.sh, as the `package` target runs it): metadata
// and file lists as the package tools read them back, the package kind
// recorded in each package's copy of the executable, the unpacked .deb's
// executable run without a display; the refusals of builds that are not a
// publisher's; the hardening read back from the packaged executables; lintian
// and rpmlint; the manual page, changelog and debug symbols; and the
// copyright file against what the build really put into the executable and
// the page.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, normalize } from 'node:path';
import { gunzipSync } from 'node:zlib';
import { after, before, describe, test } from 'node:test';

const SCRIPT = new URL('../../packaging/make-packages.sh', import.meta.url).pathname;
const README = new URL('../../README.md', import.meta.url).pathname;
const PROGRAM = process.env.KIV_STROVO_BIN;
const VERSION = process.env.KIV_VERSION;
const BUILD_DIR = process.env.KIV_BUILD_DIR;
const BUNDLED = process.env.KIV_WEB_BUNDLED_PACKAGES;
// A publisher's made-up hosts: https, never contacted.
const PUBLISHER_HOSTS = ['--update-endpoint', 'https://updates.kiv-publisher.test/public/releases/latest.json',
  '--signing-service', 'https://signing.kiv-publisher.test'];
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

function unpackRpm(file, root) {
  ok('mkdir', ['-p', root]);
  ok('sh', ['-c', 'rpm2cpio "$1" | cpio -idm --quiet', 'sh', file], { cwd: root });
}

// Build id of an ELF file, as readelf prints its notes.
function buildId(file) {
  const id = /Build ID: ([0-9a-f]+)/.exec(ok('readelf', ['-n', file]))?.[1];
  assert.ok(id, `a build id in ${file}`);
  return id;
}

// The paragraphs of a machine-readable copyright file, each field's
// continuation lines joined to it.
function copyrightParagraphs(text) {
  return text.split(/\n\n/).map((block) => {
    const fields = {};
    let last;
    for (const line of block.split('\n')) {
      if (line.startsWith(' ')) fields[last] += `\n${line.slice(1)}`;
      else [, last, fields[last]] = /^([A-Za-z-]+): ?(.*)$/.exec(line);
    }
    return fields;
  });
}

// Tags of a lint run's output lines at one level ("E" or "W").
function lintTags(output, level) {
  const tags = new Set();
  for (const line of output.split('\n')) {
    const lintian = new RegExp(`^${level}: [^:]+: ([a-z0-9-]+)`).exec(line);
    const rpmlint = new RegExp(`^\\S+: ${level}: ([a-z0-9-]+)`).exec(line);
    const tag = lintian?.[1] ?? rpmlint?.[1];
    if (tag) tags.add(tag);
  }
  return [...tags];
}

// Every file that the compiler read for the program's objects (under src/):
// from the dependency files that Make keeps, or from Ninja's log of them.
function compilerInputs() {
  const inputs = [];
  let objects = 0;
  if (existsSync(join(BUILD_DIR, 'build.ninja'))) {
    let inProgram = false;
    for (const line of ok('ninja', ['-C', BUILD_DIR, '-t', 'deps']).split('\n')) {
      if (/^\S.*\.o: #deps/.test(line)) {
        inProgram = line.startsWith('src/');
        if (inProgram) objects += 1;
      } else if (inProgram && line.startsWith('    ')) inputs.push(line.trim());
    }
  } else {
    for (const f of readdirSync(join(BUILD_DIR, 'src'), { recursive: true }).filter((f) => f.endsWith('.o.d'))) {
      objects += 1;
      const text = readFileSync(join(BUILD_DIR, 'src', f), 'utf8').replace(/\\\n/g, ' ');
      inputs.push(...text.slice(text.indexOf(': ') + 2).trim().split(/\s+/));
    }
  }
  assert.ok(objects > 20, `the compiler's inputs of the program's objects in ${BUILD_DIR}`);
  return inputs;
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
const dbgsym = join(out, `kiv-strovo-dbgsym_${VERSION}_amd64.deb`);
const debuginfo = join(out, `kiv-strovo-debuginfo-${VERSION}-1.x86_64.rpm`);
const debTree = join(work, 'deb-tree');
const rpmTree = join(work, 'rpm-tree');
const dbgsymTree = join(work, 'dbgsym-tree');
const debuginfoTree = join(work, 'debuginfo-tree');
const program = join(work, 'kiv-strovo');
const programBefore = () => readFileSync(program);
let built;

before(() => {
  copyFileSync(PROGRAM, program);
  built = programBefore();
  ok(SCRIPT, ['--program', program, '--out', out, '--version', VERSION, '--keys', 'development',
    '--update-endpoint', 'https://127.0.0.1:9/public/releases/latest.json',
    '--signing-service', 'http://127.0.0.1:9', '--bundled-packages', BUNDLED,
    '--test-build', '--allow-development-keys']);
  ok('dpkg-deb', ['-x', deb, debTree]);
  ok('dpkg-deb', ['-x', dbgsym, dbgsymTree]);
  unpackRpm(rpm, rpmTree);
  unpackRpm(debuginfo, debuginfoTree);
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
      const r = run(SCRIPT, ['--program', program, '--out', refusedOut, '--version', VERSION,
        ...PUBLISHER_HOSTS, '--bundled-packages', BUNDLED, ...c.flags]);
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
      './usr/share/doc/kiv-strovo/copyright', './usr/share/doc/kiv-strovo/changelog.gz',
      './usr/share/man/man1/kiv-strovo.1.gz',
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
      '/usr/share/man/man1/kiv-strovo.1.gz', '/usr/share/doc/kiv-strovo/changelog',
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
      assert.match(text, new RegExp(`^Format: .*\nUpstream-Name: KIV Strovo\n.*\nComment: KIV Strovo ${VERSION}\\.`));
      assert.match(text, /^Files: \*\nCopyright: \d{4} KIV Strovo Team\n/m);
      assert.match(text, /^Comment: npm package bpmn-js \d+\.\d+\.\d+, /m);
      assert.match(text, /^Files: web\/node_modules\/svelte\/\*\nCopyright: .*\nLicense: Expat\n/m);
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

describe('builds that are not a publisher\'s', () => {
  // Each case changes one setting of an otherwise publisher-like run.
  const good = { update: PUBLISHER_HOSTS[1], signing: PUBLISHER_HOSTS[3], flags: [] };
  const cases = [
    { update: 'http://updates.kiv-publisher.test/public/releases/latest.json',
      says: /KIV_UPDATE_ENDPOINT=http:\/\/updates\.kiv-publisher\.test\S* does not use https/ },
    { signing: 'http://127.0.0.1:47615', says: /KIV_SIGNING_SERVICE_URL=http:\/\/127\.0\.0\.1:47615 does not use https/ },
    { signing: 'https://127.0.0.1:47615', says: /KIV_SIGNING_SERVICE_URL=https:\/\/127\.0\.0\.1:47615 is a loopback address/ },
    { update: 'https://localhost/public/releases/latest.json', says: /KIV_UPDATE_ENDPOINT=https:\/\/localhost\S* is a loopback/ },
    { update: 'https://[::1]:8443/public/releases/latest.json', says: /KIV_UPDATE_ENDPOINT=https:\/\/\[::1\]\S* is a loopback/ },
    { signing: 'https://127.1', says: /KIV_SIGNING_SERVICE_URL=https:\/\/127\.1 is a loopback/ },
    { update: 'https://releases.kivstrovo.example/public/releases/latest.json',
      says: /KIV_UPDATE_ENDPOINT=https:\/\/releases\.kivstrovo\.example\S* lies under the reserved \.example domain/ },
    { signing: 'https://signing.kivstrovo.example', says: /KIV_SIGNING_SERVICE_URL=\S+ lies under the reserved \.example/ },
    { signing: 'signing.kiv-publisher.test', says: /KIV_SIGNING_SERVICE_URL=signing\.kiv-publisher\.test is not an absolute URL/ },
    { flags: ['--page-from-build'], says: /page comes from another build tree \(KIV_PAGE_FROM_BUILD\)/ },
  ];

  const makeWith = (c, extra = []) => {
    const refusedOut = join(work, 'refused');
    rmSync(refusedOut, { recursive: true, force: true });
    const r = run(SCRIPT, ['--program', program, '--out', refusedOut, '--version', VERSION, '--keys', 'publisher',
      '--update-endpoint', c.update ?? good.update, '--signing-service', c.signing ?? good.signing,
      '--bundled-packages', BUNDLED, '--kinds', 'deb', ...(c.flags ?? []), ...extra]);
    return { r, made: existsSync(refusedOut) ? readdirSync(refusedOut) : [] };
  };

  test('each host setting that is not a publisher\'s is refused with its reason, and nothing is made', () => {
    for (const c of cases) {
      const { r, made } = makeWith(c);
      const label = JSON.stringify(c);
      assert.equal(r.status, 1, `${label}\n${r.stderr}`);
      assert.match(r.stderr, /^Refusing to make packages:\n/, label);
      assert.match(r.stderr, c.says, label);
      const reasons = (r.stderr.match(/^  KIV_\w+=/gm) ?? []).length + (r.stderr.match(/KIV_PAGE_FROM_BUILD/g) ?? []).length;
      assert.equal(reasons, 1, `only its own reason: ${label}\n${r.stderr}`);
      assert.doesNotMatch(r.stderr, /development keys, which|test build/, label);
      assert.deepEqual(made, [], label);
    }
  });

  // The packages of the other tests are made with loopback hosts under the
  // development allowance.
  test('the publisher\'s https hosts pass without the allowance', () => {
    const { r, made } = makeWith(good);
    assert.equal(r.status, 0, r.stderr);
    assert.deepEqual(made.filter((f) => f.endsWith('.deb')).sort(),
      [`kiv-strovo-dbgsym_${VERSION}_amd64.deb`, `kiv-strovo_${VERSION}_amd64.deb`]);
  });
});

describe('what the packages carry', () => {
  const executables = () => [join(debTree, 'usr/bin/kiv-strovo'), join(rpmTree, 'usr/bin/kiv-strovo')];

  test('the packaged executables are hardened: PIE, stack protector, fortified calls, RELRO, BIND_NOW, CET code', () => {
    for (const file of executables()) {
      // Debian 12's C start files carry no CET marker, so the linker cannot
      // mark any executable; the instructions are checked below instead.
      const report = ok('hardening-check', ['--nocfprotection', file]);
      for (const line of ['Position Independent Executable', 'Stack protected', 'Fortify Source functions',
        'Read-only relocations', 'Immediate binding']) {
        assert.match(report, new RegExp(`^ ${line}: yes`, 'm'), `${file}\n${report}`);
      }
      assert.match(ok('readelf', ['-h', file]), /Type:\s+DYN/);
      const dynamic = ok('readelf', ['-d', file]);
      assert.match(dynamic, /\(FLAGS\)\s+BIND_NOW/);
      assert.match(dynamic, /\(FLAGS_1\)\s+Flags: NOW PIE/);
      assert.match(ok('readelf', ['-lW', file]), /^\s+GNU_RELRO\s/m);
      const symbols = ok('readelf', ['--dyn-syms', '-W', file]);
      assert.match(symbols, / __stack_chk_fail@/);
      assert.match(symbols, / __\w+_chk@/);
    }
    // Control-flow protection: the program's own functions begin with endbr64.
    const debug = readdirSync(join(dbgsymTree, 'usr/lib/debug/.build-id'), { recursive: true })
      .find((f) => f.endsWith('.debug'));
    const main = /^\s*\d+: ([0-9a-f]+)\s+\d+ FUNC\s+GLOBAL\s+DEFAULT\s+\d+ main$/m
      .exec(ok('readelf', ['-sW', join(dbgsymTree, 'usr/lib/debug/.build-id', debug)]))?.[1];
    assert.ok(main, 'main in the debug symbols');
    const start = parseInt(main, 16);
    const code = ok('objdump', ['-d', '--no-show-raw-insn', `--start-address=0x${start.toString(16)}`,
      `--stop-address=0x${(start + 4).toString(16)}`, executables()[0]]);
    assert.match(code, /endbr64/);
  });

  test('each package has the manual page and the changelog of this version', () => {
    for (const root of [debTree, rpmTree]) {
      const page = gunzipSync(readFileSync(join(root, 'usr/share/man/man1/kiv-strovo.1.gz'))).toString('utf8');
      assert.match(page, new RegExp(`^\\.TH KIV-STROVO 1 "\\d{4}-\\d\\d-\\d\\d" "KIV Strovo ${VERSION}"`, 'm'));
      for (const section of ['NAME', 'SYNOPSIS', 'DESCRIPTION', 'ENVIRONMENT', 'FILES']) {
        assert.match(page, new RegExp(`^\\.SH ${section}$`, 'm'), section);
      }
      assert.match(page, /\.window-state\.json/);
      const rendered = run('man', ['--warnings', '-l', '-Tutf8', join(root, 'usr/share/man/man1/kiv-strovo.1.gz')]);
      assert.equal(rendered.status, 0);
      assert.equal(rendered.stderr, '', 'groff has no warnings');
    }
    const debLog = join(debTree, 'usr/share/doc/kiv-strovo/changelog.gz');
    const plain = join(work, 'changelog');
    ok('sh', ['-c', 'gunzip -c "$1" >"$2"', 'sh', debLog, plain]);
    assert.equal(ok('dpkg-parsechangelog', ['-l', plain, '-S', 'Version']).trim(), VERSION);
    assert.ok(readFileSync(join(rpmTree, 'usr/share/doc/kiv-strovo/changelog')).equals(readFileSync(plain)));
    assert.match(ok('rpm', ['-qp', '--changelog', rpm]), new RegExp(`^\\* \\w{3} \\w{3} \\d\\d \\d{4} .+> - ${VERSION}-1\\n- `, 'm'));
    const docs = ok('rpm', ['-qdp', rpm]).split('\n');
    assert.ok(docs.includes('/usr/share/man/man1/kiv-strovo.1.gz') && docs.includes('/usr/share/doc/kiv-strovo/changelog'),
      docs.join(' '));
    assert.deepEqual(ok('rpm', ['-qLp', rpm]).trim().split('\n'), ['/usr/share/licenses/kiv-strovo/copyright']);
    const info = ok('rpm', ['-qip', rpm]);
    for (const tag of ['Group', 'URL', 'Packager']) assert.match(info, new RegExp(`^${tag}\\s*: \\S`, 'm'), tag);
  });

  test('the debug symbols of the packaged executable are in kiv-strovo-dbgsym and kiv-strovo-debuginfo, by build id', () => {
    const id = buildId(executables()[0]);
    assert.equal(buildId(executables()[1]), id);
    const file = `usr/lib/debug/.build-id/${id.slice(0, 2)}/${id.slice(2)}.debug`;
    for (const root of [dbgsymTree, debuginfoTree]) {
      const debug = join(root, file);
      assert.equal(buildId(debug), id);
      const sections = ok('readelf', ['-SW', debug]);
      for (const section of ['.debug_info', '.debug_line', '.symtab']) assert.match(sections, new RegExp(` \\${section} `));
    }
    const info = ok('dpkg-deb', ['-I', dbgsym]);
    assert.match(info, new RegExp(`^ Depends: kiv-strovo \\(= ${VERSION}\\)$`, 'm'));
    assert.match(info, new RegExp(`^ Build-Ids: ${id}$`, 'm'));
    assert.match(info, /^ Section: debug$/m);
    assert.match(ok('rpm', ['-qp', '--requires', debuginfo]), new RegExp(`^kiv-strovo\\(x86-64\\) = ${VERSION}-1$`, 'm'));
    // The packaged executables themselves carry no debug information.
    for (const exe of executables()) assert.doesNotMatch(ok('readelf', ['-SW', exe]), / \.debug_info | \.symtab /);
  });

  test('the copyright file names every npm package the bundler put into the page and every header library compiled in', () => {
    const text = readFileSync(join(debTree, 'usr/share/doc/kiv-strovo/copyright'), 'utf8');
    assert.ok(readFileSync(join(rpmTree, 'usr/share/licenses/kiv-strovo/copyright'), 'utf8') === text);
    const paragraphs = copyrightParagraphs(text.trimEnd());
    const named = paragraphs.filter((p) => p.Files).map((p) => ({ files: p.Files, licence: p.License, comment: p.Comment }));

    // The page: the bundler's own module list, which must hold at least the
    // page's direct dependencies and the Svelte runtime.
    const bundled = JSON.parse(readFileSync(BUNDLED, 'utf8'));
    const webPackage = JSON.parse(readFileSync(new URL('../../web/package.json', import.meta.url), 'utf8'));
    for (const name of [...Object.keys(webPackage.dependencies), 'svelte']) {
      assert.ok(bundled.some((b) => b.name === name), `${name} in the bundle`);
    }
    const npmNamed = named.filter((n) => n.files.startsWith('web/node_modules/'));
    assert.deepEqual(npmNamed.map((n) => n.comment.replace(/^npm package (\S+) (\S+),[^]*$/, '$1 $2')).sort(),
      bundled.map((b) => `${b.name} ${b.version}`).sort());

    // The executable: every Debian package that owns a header the compiler
    // read for the program's objects either builds a shared library that is
    // linked at run time, or is named here.
    const headers = new Set();
    for (const dep of compilerInputs()) if (dep.startsWith('/usr/')) headers.add(normalize(dep));
    const owners = run('dpkg', ['-S', ...headers]);
    assert.equal(owners.stderr, '', 'every system header the compiler read belongs to a Debian package');
    const packages = new Set(owners.stdout.split('\n').filter(Boolean)
      .flatMap((line) => line.slice(0, line.indexOf(': ')).split(', ').map((p) => p.replace(/:.*$/, ''))));
    assert.ok(packages.has('nlohmann-json3-dev') && packages.has('libgtk-3-dev'), [...packages].join(' '));
    for (const pkg of packages) {
      const sharedLibrary = ok('dpkg', ['-L', pkg]).split('\n').some((f) => /\/lib[^/]*\.so$/.test(f));
      if (sharedLibrary) continue;
      const entry = named.find((n) => n.comment?.includes(`(Debian package ${pkg})`));
      assert.ok(entry, `${pkg}: its headers are compiled in, so the copyright file names it`);
      assert.match(entry.comment, new RegExp(` ${ok('dpkg-query', ['-W', '-f', '${Version}', pkg]).replace(/[.+]/g, '\\$&')} `));
    }

    // Licences: common ones point at the system's copy, the others are in full.
    for (const n of named) {
      const [name, ...body] = n.licence.split('\n');
      if (name === 'Apache-2.0') {
        assert.match(body.join(' '), /\/usr\/share\/common-licenses\/Apache-2\.0\.$/, n.files);
        assert.ok(body.length <= 3, `no full Apache text for ${n.files}`);
      } else if (!/^LicenseRef-KIV-Strovo$|^GPL-2$/.test(name)) {
        assert.ok(body.join('\n').length > 400, `full text of ${name} for ${n.files}`);
      }
    }
    assert.match(text, /^Files: web\/node_modules\/htm\/\*\nCopyright: .+\nLicense: Apache-2\.0\n/m);
  });
});

describe('lint', () => {
  // Every warning that a linter still gives is named in the README's
  // Packages section, with its reason.
  const packagesSection = () => {
    const readme = readFileSync(README, 'utf8');
    return readme.slice(readme.indexOf('\n## Packages'), readme.indexOf('\n## ', readme.indexOf('\n## Packages') + 1));
  };

  test('lintian finds no error in either .deb; each warning left is named in the README', () => {
    const r = run('lintian', ['--tag-display-limit', '0', '--fail-on', 'error', '-I', deb, dbgsym]);
    assert.deepEqual(lintTags(r.stdout, 'E'), [], r.stdout);
    assert.equal(r.status, 0, r.stdout + r.stderr);
    const section = packagesSection();
    for (const tag of lintTags(r.stdout, 'W')) assert.ok(section.includes(`\`${tag}\``), `lintian ${tag} in the README`);
  });

  test('rpmlint finds no error in either signed .rpm; each warning left is named in the README', () => {
    // A throw-away signing key and an rpm database of the test's own.
    const home = join(work, 'rpm-home');
    const gnupg = join(home, 'gnupg');
    ok('mkdir', ['-p', '-m', '0700', gnupg, join(home, 'rpmdb')]);
    const env = { ...process.env, HOME: home, GNUPGHOME: gnupg };
    try {
      ok('gpg', ['--batch', '--passphrase', '', '--quick-gen-key', 'Packages test <test@kiv-publisher.test>',
        'ed25519', 'sign', 'never'], { env });
      ok('sh', ['-c', `echo '%_dbpath ${home}/rpmdb' >"$HOME/.rpmmacros"`], { env });
      ok('sh', ['-c', 'gpg --armor --export test@kiv-publisher.test >"$HOME/key.asc" && rpm --import "$HOME/key.asc"'], { env });
      const signed = [rpm, debuginfo].map((file) => {
        const copy = join(home, file.slice(out.length + 1));
        copyFileSync(file, copy);
        return copy;
      });
      ok('rpmsign', ['--addsign', '--define', '_gpg_name test@kiv-publisher.test', '--define', '__gpg /usr/bin/gpg',
        ...signed], { env, input: '' });
      assert.match(ok('rpm', ['-K', ...signed], { env }), /digests signatures OK\n.*digests signatures OK/);

      const rc = new URL('../../packaging/kiv-strovo.rpmlintrc', import.meta.url).pathname;
      const r = run('rpmlint', ['-r', rc, ...signed], { env });
      assert.deepEqual(lintTags(r.stdout, 'E'), [], r.stdout);
      assert.equal(r.status, 0, r.stdout + r.stderr);
      const section = packagesSection();
      for (const tag of lintTags(r.stdout, 'W')) assert.ok(section.includes(`\`${tag}\``), `rpmlint ${tag} in the README`);
    } finally {
      run('gpgconf', ['--kill', 'gpg-agent'], { env });
    }
  });
});
