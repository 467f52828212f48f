// The page's own services behind the kind editor's save.
import {
  addUserType,
  randomUuid,
  signTypeDefinition,
  typeRegistry,
  updateUserType,
  verifyTypeSignature,
} from '../../kinds';
import type { KindSaving } from './save-kind';

export const pageKindSaving: KindSaving = {
  sign: (definition) => signTypeDefinition(definition),
  verify: (definition) => verifyTypeSignature(definition),
  addUserType,
  updateUserType,
  unregisterUserType: (id) => typeRegistry.unregisterUserType(id),
  registerUserType: (definition) => typeRegistry.registerUserType(definition),
  newId: () => randomUuid(),
};
