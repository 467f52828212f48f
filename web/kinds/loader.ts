// The start-up load of a page's kinds: the built-in catalogue, then the
// user's stored kinds, once per page.
import type { TypeDefinition } from './types';
import type { TypeRegistry } from './registry';

export interface LoaderOptions {
  registry: Pick<TypeRegistry, 'registerAll' | 'registerUserType'>;
  builtIns: readonly TypeDefinition[];
  loadUserTypes: () => readonly TypeDefinition[];
  logInfo?: (line: string) => void;
  logError?: (line: string) => void;
}

export function createRegistryLoader(options: LoaderOptions): () => Promise<void> {
  const logInfo = options.logInfo ?? ((line: string) => console.info(line));
  const logError = options.logError ?? ((line: string) => console.error(line));
  // Set only once the built-in registration has completed.
  let builtInsLoaded = false;

  return async function loadTypeRegistry() {
    if (builtInsLoaded) return;
    await options.registry.registerAll(options.builtIns);
    builtInsLoaded = true;
    logInfo(`[TypeRegistry] Loaded ${options.builtIns.length} built-in types.`);

    const userTypes = options.loadUserTypes();
    if (userTypes.length === 0) return;
    let accepted = 0;
    for (const definition of userTypes) {
      try {
        await options.registry.registerUserType(definition);
        accepted++;
      } catch (error) {
        logError(`[TypeRegistry] Rejected user type: ${error instanceof Error ? error.message : String(error)}`);
      }
    }
    logInfo(`[TypeRegistry] Loaded ${accepted}/${userTypes.length} user types.`);
  };
}
