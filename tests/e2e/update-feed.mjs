// A loopback HTTPS update feed for the end-to-end tests: a certificate for
// 127.0.0.1 made when the feed starts (the program trusts it through
// SSL_CERT_FILE), the release manifest at /public/releases/latest.json and
// one package at /packages/<name>, signed with the build's development
// update key (Minisign). Nothing leaves the machine.
//
//   const feed = await startUpdateFeed({ version: '9.9.9', package: bytes });
//   launchApp({ desktop, env: { ...feed.env } });   // endpoint and trust
//   feed.requests;                                   // [{ method, path }]
//   feed.set({ manifestStatus: 500 });               // later answers change
//   await feed.stop();

import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:https';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';

export const MANIFEST_PATH = '/public/releases/latest.json';

// The development key that the build made (tests/e2e/CMakeLists.txt names
// it); none when the build uses a publisher's key.
export function developmentKeyFile() {
  const named = process.env.KIV_TEST_UPDATE_KEY;
  if (named) return existsSync(named) ? named : null;
  const bin = process.env.KIV_STROVO_BIN;
  if (!bin) return null;
  for (let dir = dirname(bin); dir !== dirname(dir); dir = dirname(dir)) {
    const key = join(dir, 'keys', 'update.key');
    if (existsSync(key)) return key;
  }
  return null;
}

function run(command, args) {
  const done = spawnSync(command, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  if (done.error) throw new Error(`${command}: ${done.error.message}`);
  if (done.status !== 0) throw new Error(`${command} exited ${done.status}: ${done.stderr}`);
}

function makeCertificate(dir) {
  const certFile = join(dir, 'feed-cert.pem');
  const keyFile = join(dir, 'feed-key.pem');
  run('openssl', [
    'req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-days', '1',
    '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1,DNS:localhost',
    '-addext', 'basicConstraints=critical,CA:TRUE', '-keyout', keyFile, '-out', certFile,
  ]);
  return { certFile, keyFile };
}

// The signature text of `bytes` (the .minisig file) with `comment` as its
// trusted comment, Base64 as the manifest carries it.
function sign(dir, keyFile, bytes, comment) {
  const file = join(dir, `signed-${Date.now()}-${Math.random().toString(16).slice(2)}`);
  writeFileSync(file, bytes);
  run('minisign', ['-S', '-s', keyFile, '-m', file, '-x', `${file}.minisig`, '-t', comment]);
  const signature = spawnSync('base64', ['-w0', `${file}.minisig`], { encoding: 'utf8' }).stdout;
  rmSync(file, { force: true });
  rmSync(`${file}.minisig`, { force: true });
  return signature;
}

const asBytes = (value) => (Buffer.isBuffer(value) ? value : Buffer.from(value));

/**
 * Starts the feed. Options (each may be changed later with `set`):
 * - version: the manifest's version (default "9.9.9"; "0.0.1" offers nothing newer)
 * - package: the package's bytes (Buffer or text), served and signed
 * - packageName: the package's file name in its URL (default "kiv-strovo.AppImage")
 * - signature: "valid" (default), "wrong" (a valid signature of other bytes)
 *   or the Base64 text to put in the manifest as it is
 * - trustedComment: the signature's trusted comment (default "file:package";
 *   a publisher may bind the version there: "file:package\tversion:9.9.9")
 * - manifestStatus, packageStatus: HTTP statuses (default 200)
 * - manifest: a body (text, Buffer or object) served in place of the built manifest
 * - platform: a platform key ("linux-x86_64-deb"): the manifest offers the
 *   package under "platforms" for that key only, in place of the flat form
 * - holdManifest: true keeps manifest requests waiting until `release()`
 *   (so that a start-up check answers after the page listens)
 * - respond(request, response): answers a request itself when it returns true
 * - keyFile: the Minisign secret key (default: the build's development key)
 */
export async function startUpdateFeed(options = {}) {
  const keyFile = options.keyFile ?? developmentKeyFile();
  if (!keyFile) throw new Error('no development update key: the build uses a publisher key');
  const dir = mkdtempSync(join(tmpdir(), 'kiv-feed-'));
  const { certFile, keyFile: tlsKeyFile } = makeCertificate(dir);
  const settings = { version: '9.9.9', package: 'package', packageName: 'kiv-strovo.AppImage', signature: 'valid',
    trustedComment: 'file:package', manifestStatus: 200, packageStatus: 200 };
  let signed = null; // { bytes, comment, signature } of the last signing
  const signatureText = () => {
    const bytes = asBytes(settings.package);
    if (settings.signature !== 'valid' && settings.signature !== 'wrong') return settings.signature;
    const over = settings.signature === 'wrong' ? Buffer.concat([bytes, Buffer.from('tampered')]) : bytes;
    const comment = settings.trustedComment;
    if (!signed || !signed.bytes.equals(over) || signed.comment !== comment) {
      signed = { bytes: over, comment, signature: sign(dir, keyFile, over, comment) };
    }
    return signed.signature;
  };
  const set = (changes) => {
    Object.assign(settings, changes);
    if (settings.manifest === undefined) signatureText(); // sign now, not while the program waits
  };

  const requests = [];
  const held = [];
  const answer = (request, response) => {
    const { pathname } = new URL(request.url, 'https://127.0.0.1');
    if (pathname === MANIFEST_PATH) {
      if (settings.holdManifest) return held.push([request, response]);
      if (settings.manifestStatus !== 200) return response.writeHead(settings.manifestStatus).end();
      let body = settings.manifest;
      if (body === undefined) {
        const entry = {
          url: `${feed.origin}/packages/${encodeURIComponent(settings.packageName)}`,
          signature: signatureText(),
        };
        body = { version: settings.version, notes: 'Test release', pub_date: '2026-12-16T12:00:00Z',
          ...(settings.platform ? { platforms: { [settings.platform]: entry } } : entry) };
      }
      if (typeof body === 'object' && !Buffer.isBuffer(body)) body = JSON.stringify(body);
      return response.writeHead(200, { 'content-type': 'application/json' }).end(body);
    }
    if (pathname === `/packages/${encodeURIComponent(settings.packageName)}`) {
      if (settings.packageStatus !== 200) return response.writeHead(settings.packageStatus).end();
      return response.writeHead(200, { 'content-type': 'application/octet-stream' }).end(asBytes(settings.package));
    }
    response.writeHead(404).end();
  };
  const server = createServer({ cert: readFileSync(certFile), key: readFileSync(tlsKeyFile) }, (request, response) => {
    requests.push({ method: request.method, path: request.url });
    if (settings.respond?.(request, response)) return;
    answer(request, response);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const origin = `https://127.0.0.1:${server.address().port}`;
  const feed = {
    origin,
    endpoint: `${origin}${MANIFEST_PATH}`,
    certFile,
    // What a test build needs in its environment to use this feed.
    env: { KIV_TEST_UPDATE_ENDPOINT: `${origin}${MANIFEST_PATH}`, SSL_CERT_FILE: certFile },
    requests,
    set,
    // Answers the held manifest requests, and the later ones at once.
    release() {
      settings.holdManifest = false;
      for (const [request, response] of held.splice(0)) answer(request, response);
    },
    async stop() {
      server.closeAllConnections?.();
      await new Promise((resolve) => server.close(resolve));
      rmSync(dir, { recursive: true, force: true });
    },
  };
  set(options);
  return feed;
}

export { startUpdateFeed as start };
