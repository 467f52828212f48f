// Random version-4 UUIDs in their lower-case 36-character form.

type RandomSource = Pick<Crypto, 'getRandomValues'> & Partial<Pick<Crypto, 'randomUUID'>>;

/** A v4 UUID built from random bytes, for engines without crypto.randomUUID. */
export function uuidFromRandomBytes(source: Pick<Crypto, 'getRandomValues'>): string {
  const bytes = source.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6] & 0x0f) | 0x40; // version 4
  bytes[8] = (bytes[8] & 0x3f) | 0x80; // RFC 4122 variant
  const hex = Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

export function randomUuid(source: RandomSource = globalThis.crypto): string {
  return typeof source.randomUUID === 'function' ? source.randomUUID().toLowerCase() : uuidFromRandomBytes(source);
}
