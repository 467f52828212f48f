// Element kinds: the registry of signed kind definitions with its derived
// lists and preferences, the built-in catalogue, the user's kinds and the
// signing service's client. The page's single instances live here.
import { signingServiceUrl } from 'virtual:kiv-kinds';
import { builtInTypes } from './builtins';
import { createClientId } from './client-id';
import { createDerivedLists } from './derived-lists';
import { createRegistryLoader } from './loader';
import { createTypeRegistry } from './registry';
import { verifyTypeSignature } from './signature';
import { createSigningClient, signingEndpointOf } from './signing-client';
import { pageStorage } from './storage';
import { createUserTypeStore } from './user-types';

export type { TypeDefinition, UnsignedTypeDefinition, FormField, FieldOption, FieldType, KindColors, KindCategory } from './types';
export { kindCategoryLabels } from './types';
export type { RegistryState, TypeRegistry } from './registry';
export type { DerivedLists } from './derived-lists';
export type { UserTypeStore } from './user-types';
export type { ModelOption } from './models';
export type { SignatureVerifier } from './signature';

export { canonicalJson } from './canonical.js';
export { createVerifier, verifyTypeSignature } from './signature';
export { builtInTypes } from './builtins';
export { modelOptions } from './models';
export {
  defaultPaletteIds,
  START_KIND_ID,
  END_KIND_ID,
  TASK_KIND_ID,
  GROUP_KIND_ID,
  CATEGORY_KIND_ID,
} from './palette-defaults';
export { isKindColor, kindColorOr } from './colors';
export { bumpPatchVersion } from './version';
export { randomUuid } from './random-uuid';
export { SigningError, SIGNING_TIMEOUT_MS } from './signing-client';
export { createTypeRegistry, rejectionMessage } from './registry';
export { createDerivedLists, enabledTypesOf, typesByCategoryOf, paletteTypesOf } from './derived-lists';

/** The page's kinds and the user's preferences over them (read once, here). */
export const typeRegistry = createTypeRegistry({ verify: verifyTypeSignature, storage: pageStorage });

export const { enabledTypes, typesByCategory, paletteTypes } = createDerivedLists(typeRegistry);

/** The registry's lookups, first match in registry order, disabled kinds included. */
export const { getByStepType, getByBpmnTypeAndEvent, getById, isEnabled } = typeRegistry;

export const { loadUserTypes, addUserType, updateUserType, removeUserType } = createUserTypeStore({
  storage: pageStorage,
});

/** Registers the built-in kinds, then the stored user kinds; once per page. */
export const loadTypeRegistry = createRegistryLoader({
  registry: typeRegistry,
  builtIns: builtInTypes,
  loadUserTypes,
});

/** The installation's id for the signing service, fixed from its first use. */
export const clientId = createClientId(pageStorage);

/** The signing service's address, fixed when the page is built. */
export const signingEndpoint = signingEndpointOf(signingServiceUrl);

export const signTypeDefinition = createSigningClient({ endpoint: signingEndpoint, clientId });
