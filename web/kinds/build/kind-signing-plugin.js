// @ts-check
// Vite plugin: the virtual module "virtual:kiv-kinds" with the built-in
// catalogue signed by the build's key, the public half of that key and the
// signing service's address. The build passes the key file and the address
// in the environment; without a key (a plain vite build, the unit tests) a
// throw-away key is made, so the page still verifies its own catalogue.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { ephemeralSigningKey, loadSigningKey, publicJwkOf, signDefinition } from './kind-signer.js';

export const VIRTUAL_KINDS_ID = 'virtual:kiv-kinds';
const RESOLVED_ID = '\0' + VIRTUAL_KINDS_ID;

export const DEFAULT_SIGNING_SERVICE_URL = 'https://signing.kivstrovo.example';

const CATALOGUE_PATH = fileURLToPath(new URL('../catalogue.json', import.meta.url));

const LOOPBACK_HOSTS = new Set(['localhost', '127.0.0.1', '[::1]']);

/**
 * The service's base address, without a trailing "/". Only https, or plain
 * http to this machine for the local development service.
 * @param {string | undefined} value
 * @returns {string}
 */
export function signingServiceUrlFrom(value) {
  const text = value || DEFAULT_SIGNING_SERVICE_URL;
  let url;
  try {
    url = new URL(text);
  } catch {
    throw new Error(`KIV_SIGNING_SERVICE_URL is not a URL: ${text}`);
  }
  const local = url.protocol === 'http:' && (LOOPBACK_HOSTS.has(url.hostname) || /^127\.\d+\.\d+\.\d+$/.test(url.hostname));
  if (url.protocol !== 'https:' && !local) {
    throw new Error(`KIV_SIGNING_SERVICE_URL must be https (or http on this machine): ${text}`);
  }
  if (url.search || url.hash || url.username || url.password) {
    throw new Error(`KIV_SIGNING_SERVICE_URL must be a plain base address: ${text}`);
  }
  return url.href.replace(/\/+$/, '');
}

/**
 * The catalogue's definitions, each signed.
 * @param {unknown} catalogue
 * @param {import('node:crypto').KeyObject} privateKey
 */
export function signCatalogue(catalogue, privateKey) {
  if (!Array.isArray(catalogue)) throw new Error('the kind catalogue must be a JSON list');
  return catalogue.map((definition) => {
    const { signature: _unused, ...unsigned } = definition;
    return { ...unsigned, signature: signDefinition(unsigned, privateKey) };
  });
}

/**
 * The source of the virtual module.
 * @param {{ catalogue: unknown, privateKey: import('node:crypto').KeyObject, serviceUrl: string }} input
 */
export function virtualKindsModule({ catalogue, privateKey, serviceUrl }) {
  return [
    `export const signedCatalogue = ${JSON.stringify(signCatalogue(catalogue, privateKey))};`,
    `export const verificationKey = ${JSON.stringify(publicJwkOf(privateKey))};`,
    `export const signingServiceUrl = ${JSON.stringify(serviceUrl)};`,
    '',
  ].join('\n');
}

/**
 * @param {{ env?: Record<string, string | undefined>, cataloguePath?: string }} [options]
 * @returns {import('vite').Plugin}
 */
export function kindSigningPlugin(options = {}) {
  const env = options.env ?? process.env;
  const cataloguePath = options.cataloguePath ?? CATALOGUE_PATH;
  const keyFile = env.KIV_KIND_SIGNING_KEY_FILE || undefined;
  /** @type {import('node:crypto').KeyObject | undefined} */
  let privateKey;
  // One key per build, so that every load of the module agrees.
  const signingKey = () => (privateKey ??= keyFile ? loadSigningKey(keyFile) : ephemeralSigningKey());

  return {
    name: 'kiv-kind-signing',
    resolveId(id) {
      return id === VIRTUAL_KINDS_ID ? RESOLVED_ID : undefined;
    },
    load(id) {
      if (id !== RESOLVED_ID) return undefined;
      this.addWatchFile(cataloguePath);
      if (keyFile) this.addWatchFile(keyFile);
      const catalogue = JSON.parse(readFileSync(cataloguePath, 'utf8'));
      return virtualKindsModule({
        catalogue,
        privateKey: signingKey(),
        serviceUrl: signingServiceUrlFrom(env.KIV_SIGNING_SERVICE_URL),
      });
    },
  };
}
