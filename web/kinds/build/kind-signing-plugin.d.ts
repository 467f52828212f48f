import type { KeyObject } from 'node:crypto';
import type { Plugin } from 'vite';

export const VIRTUAL_KINDS_ID: 'virtual:kiv-kinds';
export const DEFAULT_SIGNING_SERVICE_URL: string;
export function signingServiceUrlFrom(value: string | undefined): string;
export function signCatalogue(catalogue: unknown, privateKey: KeyObject): Record<string, unknown>[];
export function virtualKindsModule(input: { catalogue: unknown; privateKey: KeyObject; serviceUrl: string }): string;
export function kindSigningPlugin(options?: { env?: Record<string, string | undefined>; cataloguePath?: string }): Plugin;
