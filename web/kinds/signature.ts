// Kind signatures: ECDSA P-256 with SHA-256 over the canonical text of the
// definition without its signature, checked with the key built into the page.
import { verificationKey } from 'virtual:kiv-kinds';
import { builtInTypes } from './builtins';
import { canonicalJson } from './canonical.js';
import { ECDSA_SHA256, onceImportedKey } from './ecdsa';
import { createPooledVerifier, poolSize, type CheckWorker } from './signature-pool';
import { signedPartsOf } from './signed-parts';
import type { TypeDefinition } from './types';

export type SignatureVerifier = (definition: unknown) => Promise<boolean>;

/**
 * A verifier for one public key. The key is imported once, at the first
 * check; checks that start while that import runs wait for it, so a batch
 * of kinds costs one import. A failed import is tried again by the next
 * check. Never throws, logs nothing.
 */
export function createVerifier(publicKey: JsonWebKey, subtle: SubtleCrypto = globalThis.crypto?.subtle): SignatureVerifier {
  const verificationKey = onceImportedKey(publicKey, subtle);

  // Everything but the key is prepared at once, and the verification starts
  // in the very reaction to the key: while the page's script builds the page,
  // the reactions queued later (the page's own) would otherwise run first.
  return (definition) => {
    const parts = signedPartsOf(definition);
    if (!parts) return Promise.resolve(false);
    try {
      return verificationKey()
        .then((key) => subtle.verify(ECDSA_SHA256, key, parts.signature, parts.data))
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
 * the answer already under way (once), any other check goes to `later`.
 */
export function withChecksStarted(
  verify: SignatureVerifier,
  definitions: readonly unknown[],
  later: SignatureVerifier = verify,
): SignatureVerifier {
  const started = new Map<unknown, { text: string; answer: Promise<boolean> }>();
  for (const definition of definitions) {
    started.set(definition, { text: canonicalJson(definition), answer: verify(definition) });
  }
  return (definition) => {
    const early = started.get(definition);
    if (!early) return later(definition);
    started.delete(definition);
    return canonicalJson(definition) === early.text ? early.answer : later(definition);
  };
}

const onPage = createVerifier(verificationKey);

// The user's stored kinds come in thousands at start-up: workers check them
// side by side.
const inWorkers = createPooledVerifier({
  publicKey: verificationKey,
  size: poolSize(),
  startWorker: () => new Worker(new URL('./signature-worker.ts', import.meta.url), { type: 'module' }) as unknown as CheckWorker,
  fallback: onPage,
});

/**
 * Whether the definition carries a valid signature under the page's key.
 * The built-in kinds are checked on the page from the moment its script
 * runs; any other kind in a worker.
 */
export const verifyTypeSignature: (definition: TypeDefinition) => Promise<boolean> = withChecksStarted(
  onPage,
  builtInTypes,
  inWorkers,
);
