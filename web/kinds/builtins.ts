// The 46 built-in kinds in registration order. The committed catalogue holds
// the definitions; the page build signs them with the build's key.
import { signedCatalogue } from 'virtual:kiv-kinds';
import type { TypeDefinition } from './types';

export const builtInTypes: readonly TypeDefinition[] = signedCatalogue as unknown as readonly TypeDefinition[];
