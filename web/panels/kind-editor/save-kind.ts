// Saving a kind from the editor: check the draft, have the definition
// signed, store it with the user's kinds and register it.
//
// The returned signature is checked before anything is stored: a definition
// that the registry would refuse never replaces the stored one, so a failed
// edit leaves the kind as it was, stored and registered.
import { rejectionMessage } from '../../kinds/registry';
import { SigningError } from '../../kinds/signing-client';
import type { TypeDefinition, UnsignedTypeDefinition } from '../../kinds/types';
import { definitionOf, draftProblem, type KindDraft } from './draft';

export const UNEXPECTED_ERROR = 'An unexpected error occurred.';

export interface KindSaving {
  sign(definition: UnsignedTypeDefinition): Promise<string>;
  verify(definition: TypeDefinition): Promise<boolean>;
  addUserType(definition: TypeDefinition): void;
  updateUserType(definition: TypeDefinition): void;
  unregisterUserType(id: string): void;
  registerUserType(definition: TypeDefinition): Promise<void>;
  newId(): string;
}

export type SaveOutcome = { ok: true; definition: TypeDefinition } | { ok: false; message: string; details: string[] };

function failureOf(error: unknown): SaveOutcome {
  if (error instanceof SigningError) return { ok: false, message: error.message, details: error.details ?? [] };
  const message = (error as { message?: unknown } | null)?.message;
  return { ok: false, message: typeof message === 'string' && message !== '' ? message : UNEXPECTED_ERROR, details: [] };
}

/** Saves the draft as a new kind, or as the next version of `existing`. */
export async function saveKind(
  draft: KindDraft,
  existing: TypeDefinition | null | undefined,
  saving: KindSaving,
): Promise<SaveOutcome> {
  const problem = draftProblem(draft);
  if (problem) return { ok: false, message: problem, details: [] };
  const unsigned = definitionOf(draft, existing, saving.newId);
  try {
    const definition: TypeDefinition = { ...unsigned, signature: await saving.sign(unsigned) };
    if (!(await saving.verify(definition))) return { ok: false, message: rejectionMessage(definition), details: [] };
    if (existing) {
      saving.updateUserType(definition);
      saving.unregisterUserType(definition.id);
    } else {
      saving.addUserType(definition);
    }
    await saving.registerUserType(definition);
    return { ok: true, definition };
  } catch (error) {
    return failureOf(error);
  }
}
