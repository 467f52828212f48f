import { afterAll, describe, expect, it } from 'vitest';
import { generateKeyPairSync } from 'node:crypto';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { kindSigningPlugin, signingServiceUrlFrom, VIRTUAL_KINDS_ID } from './kind-signing-plugin.js';
import { ephemeralSigningKey, publicJwkOf } from './kind-signer.js';
import { createVerifier } from '../signature';
import { signingEndpoint } from '../index';

const dir = mkdtempSync(join(tmpdir(), 'kiv-plugin-'));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

function keyFile(name: string, key = ephemeralSigningKey()) {
  const path = join(dir, name);
  writeFileSync(path, key.export({ type: 'pkcs8', format: 'pem' }));
  return { path, key };
}

type LoadHook = (this: { addWatchFile(file: string): void }, id: string) => string | undefined;
type ResolveHook = (id: string) => string | undefined;

async function buildModule(env: Record<string, string | undefined>) {
  const plugin = kindSigningPlugin({ env });
  const watched: string[] = [];
  const resolved = (plugin.resolveId as unknown as ResolveHook)(VIRTUAL_KINDS_ID)!;
  const load = () => (plugin.load as unknown as LoadHook).call({ addWatchFile: (file) => watched.push(file) }, resolved);
  const source = load()!;
  const module = await import(/* @vite-ignore */ `data:text/javascript,${encodeURIComponent(source)}`);
  return { source, module, watched, again: load };
}

describe('the kind signing plugin', () => {
  it('signs the catalogue with the named key and builds in only its public half', async () => {
    const { path, key } = keyFile('release.pem');
    const { source, module, watched } = await buildModule({
      KIV_KIND_SIGNING_KEY_FILE: path,
      KIV_SIGNING_SERVICE_URL: 'http://127.0.0.1:8787/',
    });
    expect(module.verificationKey).toEqual(publicJwkOf(key));
    expect(Object.keys(module.verificationKey).sort()).toEqual(['crv', 'ext', 'key_ops', 'kty', 'x', 'y']);
    expect(source).not.toMatch(/PRIVATE KEY|"d":/);
    expect(module.signingServiceUrl).toBe('http://127.0.0.1:8787');
    expect(module.signedCatalogue).toHaveLength(46);
    const verify = createVerifier(module.verificationKey);
    expect((await Promise.all(module.signedCatalogue.map(verify))).every(Boolean)).toBe(true);
    expect(watched).toContain(path);
  });

  it('makes one throw-away key per build when none is named', async () => {
    const { module, source, again } = await buildModule({});
    expect(again()).toContain(JSON.stringify(module.verificationKey));
    expect(source).not.toMatch(/PRIVATE KEY|"d":/);
    expect(module.signingServiceUrl).toBe('https://signing.kivstrovo.example');
    expect(await createVerifier(module.verificationKey)(module.signedCatalogue[0])).toBe(true);
  });

  it('stops the build with a clear error for an unreadable or unsuitable key', async () => {
    await expect(buildModule({ KIV_KIND_SIGNING_KEY_FILE: join(dir, 'missing.pem') })).rejects.toThrow(/cannot read the kind signing key/);
    const rsa = generateKeyPairSync('rsa', { modulusLength: 2048 }).privateKey;
    const { path } = keyFile('rsa.pem', rsa);
    await expect(buildModule({ KIV_KIND_SIGNING_KEY_FILE: path })).rejects.toThrow(/is not an ECDSA P-256 private key/);
  });

  it.each<[string | undefined, string]>([
    [undefined, 'https://signing.kivstrovo.example'],
    ['', 'https://signing.kivstrovo.example'],
    ['https://signing.kivstrovo.example/', 'https://signing.kivstrovo.example'],
    ['https://host.example/prefix/', 'https://host.example/prefix'],
    ['http://localhost:9000', 'http://localhost:9000'],
    ['http://[::1]:9000', 'http://[::1]:9000'],
  ])('takes %s as the service address %s', (value, url) => {
    expect(signingServiceUrlFrom(value)).toBe(url);
  });

  it.each(['http://signing.kivstrovo.example', 'ftp://127.0.0.1', 'not a url', 'https://host.example/?q=1', 'https://u:p@host.example'])(
    'refuses the service address %s',
    (value) => {
      expect(() => signingServiceUrlFrom(value)).toThrow(/KIV_SIGNING_SERVICE_URL/);
    },
  );

  it('gives the page the endpoint under the built-in address', () => {
    expect(signingEndpoint).toBe(`${signingServiceUrlFrom(process.env.KIV_SIGNING_SERVICE_URL)}/get_signature`);
  });
});
