/** Canonical text of a JSON value (sorted members, no white space). */
export function canonicalJson(value: unknown): string;
