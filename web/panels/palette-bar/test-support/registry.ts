// A registry holding the built-in kinds, for the panels' tests: signatures
// are taken as valid and preferences go to a memory store.
import { builtInTypes, createDerivedLists, createTypeRegistry, type TypeDefinition } from '../../../kinds';
import { MemoryStorage } from '../../../kinds/test-support/memory-storage';

export async function builtInRegistry(extra: TypeDefinition[] = [], storage = new MemoryStorage()) {
  const registry = createTypeRegistry({ verify: async () => true, storage: () => storage, logError: () => {} });
  await registry.registerAll([...builtInTypes, ...extra]);
  return { registry, storage, ...createDerivedLists(registry) };
}

export const kindNamed = (name: string, category?: string): TypeDefinition => {
  const found = builtInTypes.find((kind) => kind.name === name && (category === undefined || kind.category === category));
  if (!found) throw new Error(`no built-in kind ${name}`);
  return found;
};

let userKinds = 0;

/** A user kind of the "my" category. */
export function userKind(partial: Partial<TypeDefinition> & Pick<TypeDefinition, 'name'>): TypeDefinition {
  return {
    id: `00000000-0000-4000-8000-${String(++userKinds).padStart(12, '0')}`,
    version: '1.0.0',
    description: '',
    category: 'my',
    icon: '?',
    colors: { fill: '#ffffff', stroke: '#334155' },
    bpmnType: 'bpmn:Task',
    license: 'free',
    form: [],
    signature: 'A'.repeat(86),
    ...partial,
  };
}
