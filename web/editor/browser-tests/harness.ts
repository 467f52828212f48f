// A small in-page test runner: cases run one after another and their
// outcome is left on the window for the driver to collect.

import { describe, firstDifference } from './deep-equal';

export interface CaseResult {
  name: string;
  ok: boolean;
  error?: string;
}

export interface RunReport {
  done: boolean;
  passed: number;
  failed: number;
  results: CaseResult[];
  measurements: Record<string, unknown>;
}

type Case = { name: string; run: () => unknown };
const cases: Case[] = [];

export function test(name: string, run: () => unknown): void {
  cases.push({ name, run });
}

export const measurements: Record<string, unknown> = {};

export class AssertionFailed extends Error {}

/** Fails unless `actual` is deeply and strictly equal to `expected` (see `deep-equal.ts`). */
export function equal(actual: unknown, expected: unknown, what = 'value'): void {
  const difference = firstDifference(actual, expected);
  if (!difference) return;
  let message = `${what}: expected ${describe(expected)}, got ${describe(actual)}`;
  if (difference.path || difference.reason) {
    const where = difference.path ? ` at ${difference.path}` : '';
    const why = difference.reason ? ` (${difference.reason})` : '';
    message += `\n  first difference${where}: expected ${describe(difference.expected)}, got ${describe(difference.actual)}${why}`;
  }
  throw new AssertionFailed(message);
}

export function truthy(value: unknown, what: string): void {
  if (!value) throw new AssertionFailed(`${what}: expected true, got ${describe(value)}`);
}

/** Lets zero-delay timers run. */
export const nextTurn = () => new Promise((resolve) => setTimeout(resolve, 0));

export async function runAll(): Promise<RunReport> {
  const results: CaseResult[] = [];
  // `?only=text` runs the cases whose names hold the text.
  const only = new URLSearchParams(location.search).get('only');
  for (const { name, run } of cases) {
    if (only && !name.includes(only)) continue;
    try {
      await run();
      results.push({ name, ok: true });
    } catch (error) {
      const message = error instanceof Error ? `${error.message}\n${error.stack ?? ''}` : String(error);
      results.push({ name, ok: false, error: message });
    }
  }
  const passed = results.filter((result) => result.ok).length;
  return { done: true, passed, failed: results.length - passed, results, measurements };
}
