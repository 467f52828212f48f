export const EDITOR_BPMN_TYPES: readonly string[];
export const EDITOR_FIELD_TYPES: readonly string[];
export const MAX_FIELDS: number;
export function definitionProblems(
  definition: unknown,
  rules: { builtInIds: ReadonlySet<string>; fieldKeyProblem: (key: string, bpmnType: string) => string | null },
): string[];
