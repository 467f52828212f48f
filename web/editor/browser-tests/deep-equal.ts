// Strict structural equality for test assertions, and a readable form of a
// value for their messages. Unlike a comparison of JSON texts it tells apart
// what JSON loses: Sets and Maps by their members, a member that is
// undefined from one that is absent, NaN from null, -0 from 0, an array from
// an object with index keys, and objects of different classes.

export interface Difference {
  /** Where the values first differ, as `.name`, `[index]` and `{member}` steps; empty at the top. */
  path: string;
  actual: unknown;
  expected: unknown;
  /** Why the values at `path` differ when their forms alone do not say it. */
  reason?: string;
}

const isObject = (value: unknown): value is object =>
  (typeof value === 'object' && value !== null) || typeof value === 'function';

const ownKeys = (value: object): (string | symbol)[] =>
  Reflect.ownKeys(value).filter((key) => Object.prototype.propertyIsEnumerable.call(value, key));

const isBoxed = (value: object): value is { valueOf(): unknown } =>
  value instanceof Number || value instanceof String || value instanceof Boolean;

const IDENTIFIER = /^[A-Za-z_$][\w$]*$/;

const keyStep = (key: string | symbol): string =>
  typeof key === 'symbol'
    ? `[${String(key)}]`
    : IDENTIFIER.test(key)
      ? `.${key}`
      : /^(0|[1-9]\d*)$/.test(key)
        ? `[${key}]`
        : `[${JSON.stringify(key)}]`;

const SHORT_TEXT = 80;

/** Long texts that differ say where, with a little of each around it. */
function textDifference(actual: string, expected: string, path: string): Difference {
  if (actual.length <= SHORT_TEXT && expected.length <= SHORT_TEXT) return { path, actual, expected };
  let at = 0;
  while (at < actual.length && actual[at] === expected[at]) at += 1;
  const around = (text: string) => describe(text.slice(Math.max(0, at - 20), at + 40));
  return { path, actual, expected, reason: `from character ${at}: expected ${around(expected)}, got ${around(actual)}` };
}

/** The object pairs being compared further up the path: a cycle met again is equal so far. */
type Seen = Map<object, Set<object>>;

function compare(actual: unknown, expected: unknown, path: string, seen: Seen): Difference | undefined {
  if (Object.is(actual, expected)) return undefined;
  if (typeof actual === 'string' && typeof expected === 'string') return textDifference(actual, expected, path);
  if (!isObject(actual) || !isObject(expected)) return { path, actual, expected };
  if (typeof actual === 'function' || typeof expected === 'function') return { path, actual, expected };
  if (Object.getPrototypeOf(actual) !== Object.getPrototypeOf(expected)) {
    return { path, actual, expected, reason: 'different kinds of object' };
  }
  const pairs = seen.get(actual) ?? new Set<object>();
  if (pairs.has(expected)) return undefined;
  seen.set(actual, pairs.add(expected));
  try {
    return compareObjects(actual, expected, path, seen);
  } finally {
    pairs.delete(expected);
  }
}

function compareObjects(actual: object, expected: object, path: string, seen: Seen): Difference | undefined {
  if (actual instanceof Date && expected instanceof Date) {
    if (!Object.is(actual.getTime(), expected.getTime())) return { path, actual, expected };
  } else if (actual instanceof RegExp && expected instanceof RegExp) {
    if (String(actual) !== String(expected)) return { path, actual, expected };
  } else if (actual instanceof Set && expected instanceof Set) {
    const difference = compareSets(actual, expected, path, seen);
    if (difference) return difference;
  } else if (actual instanceof Map && expected instanceof Map) {
    const difference = compareMaps(actual, expected, path, seen);
    if (difference) return difference;
  } else if (ArrayBuffer.isView(actual) && ArrayBuffer.isView(expected)) {
    const left = new Uint8Array(actual.buffer, actual.byteOffset, actual.byteLength);
    const right = new Uint8Array(expected.buffer, expected.byteOffset, expected.byteLength);
    if (left.length !== right.length || left.some((byte, index) => byte !== right[index])) {
      return { path, actual, expected };
    }
  } else if (isBoxed(actual) && isBoxed(expected)) {
    if (!Object.is(actual.valueOf(), expected.valueOf())) return { path, actual, expected };
  }
  if (Array.isArray(actual) && Array.isArray(expected) && actual.length !== expected.length) {
    return { path, actual, expected, reason: `length ${actual.length}, expected ${expected.length}` };
  }
  return compareMembers(actual, expected, path, seen);
}

function compareMembers(actual: object, expected: object, path: string, seen: Seen): Difference | undefined {
  const actualKeys = ownKeys(actual);
  const expectedKeys = new Set(ownKeys(expected));
  for (const key of actualKeys) {
    if (!expectedKeys.has(key)) {
      return { path, actual, expected, reason: `unexpected member ${keyStep(key)}` };
    }
  }
  for (const key of expectedKeys) {
    if (!Object.prototype.propertyIsEnumerable.call(actual, key)) {
      return { path, actual, expected, reason: `missing member ${keyStep(key)}` };
    }
    const difference = compare(
      (actual as Record<string | symbol, unknown>)[key],
      (expected as Record<string | symbol, unknown>)[key],
      path + keyStep(key),
      seen,
    );
    if (difference) return difference;
  }
  return undefined;
}

/** Takes from `pool` a member deeply equal to `wanted`, if there is one. */
function takeMatch(pool: unknown[], wanted: unknown, seen: Seen): boolean {
  const index = pool.findIndex((candidate) => compare(candidate, wanted, '', seen) === undefined);
  if (index < 0) return false;
  pool.splice(index, 1);
  return true;
}

function compareSets(actual: Set<unknown>, expected: Set<unknown>, path: string, seen: Seen): Difference | undefined {
  if (actual.size !== expected.size) {
    return { path, actual, expected, reason: `size ${actual.size}, expected ${expected.size}` };
  }
  const pool = [...actual].filter((member) => !expected.has(member));
  for (const member of expected) {
    if (actual.has(member)) continue;
    if (!isObject(member) || !takeMatch(pool, member, seen)) {
      return { path, actual, expected, reason: `missing member ${describe(member)}` };
    }
  }
  return undefined;
}

function compareMaps(actual: Map<unknown, unknown>, expected: Map<unknown, unknown>, path: string, seen: Seen): Difference | undefined {
  if (actual.size !== expected.size) {
    return { path, actual, expected, reason: `size ${actual.size}, expected ${expected.size}` };
  }
  const pool = [...actual.keys()].filter((key) => !expected.has(key));
  for (const [key, value] of expected) {
    let actualKey: unknown = key;
    if (!actual.has(key)) {
      const index = isObject(key) ? pool.findIndex((candidate) => compare(candidate, key, '', seen) === undefined) : -1;
      if (index < 0) return { path, actual, expected, reason: `missing key ${describe(key)}` };
      actualKey = pool.splice(index, 1)[0];
    }
    const difference = compare(actual.get(actualKey), value, `${path}{${describe(key)}}`, seen);
    if (difference) return difference;
  }
  return undefined;
}

/** The first place where `actual` and `expected` differ, or undefined when they are deeply equal. */
export function firstDifference(actual: unknown, expected: unknown): Difference | undefined {
  return compare(actual, expected, '', new Map());
}

export function deepEqual(actual: unknown, expected: unknown): boolean {
  return firstDifference(actual, expected) === undefined;
}

const LONGEST_TEXT = 1000;

/** A value as a reader expects to see it: what JSON would lose is shown, long texts are cut. */
export function describe(value: unknown): string {
  return describeValue(value, new Set());
}

function describeValue(value: unknown, open: Set<object>): string {
  if (typeof value === 'string') {
    return value.length > LONGEST_TEXT ? `${JSON.stringify(value.slice(0, LONGEST_TEXT))}… (${value.length} characters)` : JSON.stringify(value);
  }
  if (typeof value === 'bigint') return `${value}n`;
  if (Object.is(value, -0)) return '-0';
  if (typeof value === 'function') return `[function ${value.name || 'anonymous'}]`;
  if (!isObject(value)) return String(value);
  if (open.has(value)) return '[circular]';
  open.add(value);
  try {
    const inner = (member: unknown) => describeValue(member, open);
    if (Array.isArray(value)) return `[${Array.from(value, inner).join(', ')}]`;
    if (value instanceof Set) return `Set {${[...value].map(inner).join(', ')}}`;
    if (value instanceof Map) return `Map {${[...value].map(([key, member]) => `${inner(key)} => ${inner(member)}`).join(', ')}}`;
    if (value instanceof Date) return `Date ${Number.isNaN(value.getTime()) ? 'invalid' : value.toISOString()}`;
    if (value instanceof RegExp || value instanceof Error) return String(value);
    if (ArrayBuffer.isView(value)) return `${value.constructor.name} [${Array.from(new Uint8Array(value.buffer, value.byteOffset, value.byteLength)).join(', ')}]`;
    const prototype = Object.getPrototypeOf(value);
    const kind = prototype === null ? '[null prototype] ' : prototype === Object.prototype ? '' : `${prototype.constructor?.name ?? 'object'} `;
    const name = (key: string | symbol) => (typeof key === 'symbol' ? `[${String(key)}]` : IDENTIFIER.test(key) ? key : JSON.stringify(key));
    const members = ownKeys(value).map((key) => `${name(key)}: ${inner((value as Record<string | symbol, unknown>)[key])}`);
    return `${kind}{${members.join(', ')}}`;
  } finally {
    open.delete(value);
  }
}
