// @ts-check
// Node side of kind signatures: the key handling and signing that the page
// build and the local signing service share. Never part of the page.
import { createPrivateKey, createPublicKey, generateKeyPairSync, sign } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { canonicalJson } from '../canonical.js';

/**
 * The private key in a PEM file, checked to be ECDSA P-256.
 * @param {string} path
 * @returns {import('node:crypto').KeyObject}
 */
export function loadSigningKey(path) {
  let key;
  try {
    key = createPrivateKey(readFileSync(path));
  } catch (error) {
    throw new Error(`cannot read the kind signing key ${path}: ${/** @type {Error} */ (error).message}`);
  }
  if (key.asymmetricKeyType !== 'ec' || key.asymmetricKeyDetails?.namedCurve !== 'prime256v1') {
    throw new Error(`the kind signing key ${path} is not an ECDSA P-256 private key`);
  }
  return key;
}

/** A fresh key for builds and tests that were given none. */
export function ephemeralSigningKey() {
  return generateKeyPairSync('ec', { namedCurve: 'P-256' }).privateKey;
}

/**
 * The page's verification key: only the public members, named one by one so
 * that nothing of the private half can slip into the page.
 * @param {import('node:crypto').KeyObject} privateKey
 */
export function publicJwkOf(privateKey) {
  const jwk = createPublicKey(privateKey).export({ format: 'jwk' });
  return { kty: 'EC', crv: 'P-256', x: jwk.x, y: jwk.y, key_ops: ['verify'], ext: true };
}

/**
 * The base64url P1363 signature (86 characters) over the canonical text of
 * the definition without its signature member.
 * @param {Record<string, unknown>} definition
 * @param {import('node:crypto').KeyObject} privateKey
 * @returns {string}
 */
export function signDefinition(definition, privateKey) {
  const { signature: _previous, ...signed } = definition;
  return sign('sha256', Buffer.from(canonicalJson(signed), 'utf8'), { key: privateKey, dsaEncoding: 'ieee-p1363' }).toString(
    'base64url',
  );
}
