// A key pair made for one test run, and definitions signed with it.
import { ephemeralSigningKey, publicJwkOf, signDefinition } from '../build/kind-signer.js';
import type { TypeDefinition } from '../types';

export interface TestSigner {
  publicJwk: JsonWebKey;
  signature(definition: object): string;
  signed<T extends object>(definition: T): T & { signature: string };
}

export function createTestSigner(): TestSigner {
  const privateKey = ephemeralSigningKey();
  const signature = (definition: object) => signDefinition(definition as Record<string, unknown>, privateKey);
  return {
    publicJwk: publicJwkOf(privateKey),
    signature,
    signed: (definition) => ({ ...definition, signature: signature(definition) }),
  };
}

/** A small user kind in the shape the kind editor builds. */
export function sampleKind(overrides: Partial<TypeDefinition> = {}): TypeDefinition {
  return {
    id: '0c5d2f9e-8b7a-4c3d-9e1f-2a3b4c5d6e7f',
    version: '1.0.0',
    name: 'Review',
    description: 'Checks the work',
    category: 'my',
    icon: '✓',
    colors: { fill: '#F3F4F6', stroke: '#6b7280' },
    bpmnType: 'bpmn:Task',
    stepType: 'review',
    form: [
      { key: 'reviewer', label: 'Reviewer', type: 'text' },
      { key: 'outcome', label: 'Outcome', type: 'select' },
    ],
    license: 'free',
    ...overrides,
  };
}
