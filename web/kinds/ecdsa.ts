// The Web Crypto side of kind signatures, shared by the page and the
// workers that check kinds off the page's thread.

export const ECDSA_P256 = { name: 'ECDSA', namedCurve: 'P-256' } as const;
export const ECDSA_SHA256 = { name: 'ECDSA', hash: 'SHA-256' } as const;

/**
 * Imports a public key once, at the first use; uses that start while the
 * import runs wait for it. A failed import is tried again by the next use.
 */
export function onceImportedKey(publicKey: JsonWebKey, subtle: SubtleCrypto): () => Promise<CryptoKey> {
  let cachedKey: Promise<CryptoKey> | undefined;
  return () => {
    if (!cachedKey) {
      const importing = subtle.importKey('jwk', publicKey, ECDSA_P256, false, ['verify']);
      cachedKey = importing;
      importing.catch(() => {
        if (cachedKey === importing) cachedKey = undefined;
      });
    }
    return cachedKey;
  };
}
