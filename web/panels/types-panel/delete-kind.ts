// Deleting one of the user's kinds, after asking. The diagram's elements are
// left as they are: they keep their step type and are drawn as plain tasks.
import type { TypeDefinition } from '../../kinds/types';

export interface ElementSource {
  getService<T = unknown>(name: string): T | undefined;
}

interface Registry {
  filter(accept: (element: { businessObject?: { stepType?: unknown } | null; labelTarget?: unknown }) => boolean): unknown[];
}

export interface KindDeletion {
  ask(question: string): Promise<boolean>;
  removeUserType(id: string): void;
  unregisterUserType(id: string): void;
}

/** How many diagram elements carry the kind's step type; none when it cannot be counted. */
export function usesOfKind(kind: TypeDefinition, editor: ElementSource | null | undefined): number {
  const stepType = kind.stepType;
  if (typeof stepType !== 'string' || stepType === '' || !editor) return 0;
  try {
    const registry = editor.getService<Registry>('elementRegistry');
    // External labels share their element's business object.
    return registry?.filter((element) => !element.labelTarget && element.businessObject?.stepType === stepType).length ?? 0;
  } catch {
    return 0;
  }
}

export function deleteQuestion(name: string, uses: number): string {
  const question = `Delete "${name}"? This cannot be undone.`;
  if (uses <= 0) return question;
  return `${question}\n\n${uses} element${uses === 1 ? '' : 's'} in the current diagram use this type and will revert to plain task rendering.`;
}

/** Asks, then removes the kind from the stored kinds and the registry; answers whether it did. */
export async function deleteUserKind(
  kind: TypeDefinition,
  editor: ElementSource | null | undefined,
  deletion: KindDeletion,
): Promise<boolean> {
  const uses = usesOfKind(kind, editor);
  if (!(await deletion.ask(deleteQuestion(String(kind.name), uses)))) return false;
  deletion.removeUserType(kind.id);
  deletion.unregisterUserType(kind.id);
  return true;
}
