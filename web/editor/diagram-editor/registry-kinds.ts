// The kinds the page has registered, as they are at every lookup.
import { typeRegistry } from '../../kinds';
import { registeredKinds, type KindSource } from '../kind-lookup';

export const registryKinds: KindSource = registeredKinds(typeRegistry);
