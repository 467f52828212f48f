export function createFieldKeyRule(packages?: unknown[]): (key: string, bpmnType: string) => string | null;
