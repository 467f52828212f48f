// The start-up load of a page's kinds: the built-in catalogue, then the
// user's stored kinds, once per page.
import type { TypeDefinition } from './types';
import type { TypeRegistry } from './registry';

export interface LoaderOptions {
  registry: Pick<TypeRegistry, 'registerAll' | 'registerUserTypes'>;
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
    // Each kind is checked on its own: all at once, entered in stored order.
    let accepted = 0;
    for (const outcome of await options.registry.registerUserTypes(userTypes)) {
      if (outcome.status === 'fulfilled') accepted++;
      else logError(`[TypeRegistry] Rejected user type: ${outcome.reason instanceof Error ? outcome.reason.message : String(outcome.reason)}`);
    }
    logInfo(`[TypeRegistry] Loaded ${accepted}/${userTypes.length} user types.`);
  };
}
