// The kinds the page has registered, read afresh at every lookup.
import { get } from 'svelte/store';
import { typeRegistry } from '../../kinds';
import { kindLookupOver, type KindSource } from '../kind-lookup';

export const registryKinds: KindSource = () => kindLookupOver(get(typeRegistry).types.values());
