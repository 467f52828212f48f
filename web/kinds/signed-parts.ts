// What a kind's signature check takes: the canonical text of the
// definition without its signature, as UTF-8, and the signature's bytes.
import { canonicalJson } from './canonical.js';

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

/** What one check verifies: the signed bytes and the signature's bytes. */
export interface SignedParts {
  data: Uint8Array<ArrayBuffer>;
  signature: Uint8Array<ArrayBuffer>;
}

/**
 * The definition's signed bytes and signature, or null where it cannot
 * verify at all: no record, no signature, a signature of the wrong form.
 */
export function signedPartsOf(definition: unknown): SignedParts | null {
  try {
    if (typeof definition !== 'object' || definition === null || Array.isArray(definition)) return null;
    const { signature, ...signed } = definition as Record<string, unknown>;
    if (typeof signature !== 'string' || !SIGNATURE_PATTERN.test(signature)) return null;
    return { data: new TextEncoder().encode(canonicalJson(signed)), signature: base64UrlBytes(signature) };
  } catch {
    return null;
  }
}

