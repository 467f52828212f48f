import type { KeyObject } from 'node:crypto';

export interface VerificationJwk {
  kty: 'EC';
  crv: 'P-256';
  x: string;
  y: string;
  key_ops: ['verify'];
  ext: true;
}

export function loadSigningKey(path: string): KeyObject;
export function ephemeralSigningKey(): KeyObject;
export function publicJwkOf(privateKey: KeyObject): VerificationJwk;
export function signDefinition(definition: Record<string, unknown>, privateKey: KeyObject): string;
