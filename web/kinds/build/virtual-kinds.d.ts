// The module that the page build generates: the catalogue signed with the
// build's key, the public half of that key and the signing service address.
declare module 'virtual:kiv-kinds' {
  /** The built-in definitions in catalogue order, each with its signature. */
  export const signedCatalogue: readonly Record<string, unknown>[];
  /** Public verification key: kty, crv, x, y, key_ops ["verify"], ext. */
  export const verificationKey: JsonWebKey;
  /** Base address of the signing service, without a trailing "/". */
  export const signingServiceUrl: string;
}
