// Kind signatures: ECDSA P-256 with SHA-256 over the canonical text of the
// definition without its signature, checked with the key built into the page.
import { verificationKey } from 'virtual:kiv-kinds';
import { builtInTypes } from './builtins';
import { canonicalJson } from './canonical.js';
import type { TypeDefinition } from './types';

// 64 bytes r‖s in base64url without padding. Checked before decoding: a
// lenient decoder would skip blanks and take "+" or "/", and so accept a
// mangled text.
const SIGNATURE_PATTERN = /^[A-Za-z0-9_-]{86}$/;

function base64UrlBytes(text: string): Uint8Array<ArrayBuffer> {
  const base64 = text.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - (text.length % 4)) % 4);
  const binary = atob(base64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

export type SignatureVerifier = (definition: unknown) => Promise<boolean>;

/**
 * A verifier for one public key. The key is imported once, at the first
 * check; checks that start while that import runs wait for it, so a batch
 * of kinds costs one import. A failed import is tried again by the next
 * check. Never throws, logs nothing.
 */
export function createVerifier(publicKey: JsonWebKey, subtle: SubtleCrypto = globalThis.crypto?.subtle): SignatureVerifier {
  let cachedKey: Promise<CryptoKey> | undefined;

  const verificationKey = () => {
    if (!cachedKey) {
      const importing = subtle.importKey('jwk', publicKey, { name: 'ECDSA', namedCurve: 'P-256' }, false, ['verify']);
      cachedKey = importing;
      importing.catch(() => {
        if (cachedKey === importing) cachedKey = undefined;
      });
    }
    return cachedKey;
  };

  // Everything but the key is prepared at once, and the verification starts
  // in the very reaction to the key: while the page's script builds the page,
  // the reactions queued later (the page's own) would otherwise run first.
  return (definition) => {
    try {
      if (typeof definition !== 'object' || definition === null || Array.isArray(definition)) return Promise.resolve(false);
      const { signature, ...signed } = definition as Record<string, unknown>;
      if (typeof signature !== 'string' || signature === '') return Promise.resolve(false);
      if (!SIGNATURE_PATTERN.test(signature)) return Promise.resolve(false);
      const data = new TextEncoder().encode(canonicalJson(signed));
      const bytes = base64UrlBytes(signature);
      return verificationKey()
        .then((key) => subtle.verify({ name: 'ECDSA', hash: 'SHA-256' }, key, bytes, data))
        .catch(() => false);
    } catch {
      return Promise.resolve(false);
    }
  };
}

/**
 * A verifier that starts checking `definitions` at once. The page's crypto
 * runs off its main thread, so the checks proceed while the page builds
 * itself; a later check of one of these definitions, still unchanged, takes
 * the answer already under way (once), any other check runs afresh.
 */
export function withChecksStarted(verify: SignatureVerifier, definitions: readonly unknown[]): SignatureVerifier {
  const started = new Map<unknown, { text: string; answer: Promise<boolean> }>();
  for (const definition of definitions) {
    started.set(definition, { text: canonicalJson(definition), answer: verify(definition) });
  }
  return (definition) => {
    const early = started.get(definition);
    if (!early) return verify(definition);
    started.delete(definition);
    return canonicalJson(definition) === early.text ? early.answer : verify(definition);
  };
}

/**
 * Whether the definition carries a valid signature under the page's key.
 * The built-in kinds are checked from the moment the page's script runs.
 */
export const verifyTypeSignature: (definition: TypeDefinition) => Promise<boolean> = withChecksStarted(
  createVerifier(verificationKey),
  builtInTypes,
);
