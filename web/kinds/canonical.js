// @ts-check
// The canonical JSON text that kind signatures cover: members sorted by
// UTF-16 code units, no white space, numbers and texts as JSON writes them.
// Plain JavaScript so that the page, the build's signing step and the local
// signing service share this one implementation.

/**
 * @param {unknown} value
 * @returns {boolean} whether JSON transport would drop a member with this value
 */
function isDroppedMember(value) {
  return value === undefined || typeof value === 'function' || typeof value === 'symbol';
}

/**
 * Canonical text of a JSON value. Members whose value is undefined are left
 * out, as JSON transport drops them; null is written as null.
 * @param {unknown} value
 * @returns {string}
 */
export function canonicalJson(value) {
  if (typeof value === 'string' || typeof value === 'number' || typeof value === 'boolean') {
    // Well-formed JSON.stringify already writes the canonical forms: shortest
    // round-trip numbers, -0 as 0, non-finite as null, lower-case \u escapes
    // for control characters and lone surrogates, everything else literal.
    return JSON.stringify(value);
  }
  if (typeof value === 'bigint') throw new TypeError('canonicalJson: BigInt is not JSON');
  if (value === null || isDroppedMember(value)) return 'null';
  if (Array.isArray(value)) return `[${value.map((item) => canonicalJson(item)).join(',')}]`;
  const record = /** @type {Record<string, unknown>} */ (value);
  // Default sort compares UTF-16 code units; localeCompare would not.
  const names = Object.keys(record)
    .filter((name) => !isDroppedMember(record[name]))
    .sort();
  return `{${names.map((name) => `${JSON.stringify(name)}:${canonicalJson(record[name])}`).join(',')}}`;
}
