// A registry holding the built-in kinds in catalogue order, for the panels'
// tests; every signature is taken as valid.
import { builtInTypes } from '../../../kinds/builtins';
import { createTypeRegistry, type TypeRegistry } from '../../../kinds/registry';
import { MemoryStorage } from '../../../kinds/test-support/memory-storage';
import type { TypeDefinition } from '../../../kinds/types';

export async function catalogueRegistry(extra: TypeDefinition[] = []): Promise<TypeRegistry> {
  const storage = new MemoryStorage();
  const registry = createTypeRegistry({ verify: async () => true, storage: () => storage, logError: () => {} });
  await registry.registerAll([...builtInTypes, ...extra]);
  return registry;
}

export function builtInKind(name: string, category?: string): TypeDefinition {
  const found = builtInTypes.find((kind) => kind.name === name && (category === undefined || kind.category === category));
  if (!found) throw new Error(`no built-in kind ${name}`);
  return found;
}
