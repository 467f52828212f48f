import { describe, expect, it, vi } from 'vitest';
import { createVerifier, verifyTypeSignature, withChecksStarted } from './signature';
import { builtInTypes } from './builtins';
import { createTestSigner, sampleKind } from './test-support/signer';
import knownAnswer from './test-support/known-answer.json';
import type { TypeDefinition } from './types';

const signer = createTestSigner();
const verify = createVerifier(signer.publicJwk);
const kind = signer.signed(
  sampleKind({
    form: [
      { key: 'reviewer', label: 'Reviewer', type: 'text', placeholder: 'Who?' },
      { key: 'outcome', label: 'Outcome', type: 'select', options: [{ value: 'ok', label: 'OK' }, { value: 'no', label: 'Not OK' }] },
    ],
  }),
);

function reversedMembers<T extends object>(record: T): T {
  return Object.fromEntries(Object.entries(record).reverse()) as T;
}

describe('verifyTypeSignature', () => {
  it('accepts a signed definition whatever the order of members in any record', async () => {
    const reordered = {
      ...reversedMembers(kind),
      colors: reversedMembers(kind.colors),
      form: kind.form.map((field) => ({
        ...reversedMembers(field),
        ...(field.options ? { options: field.options.map(reversedMembers) } : {}),
      })),
    };
    expect(Object.keys(reordered)[0]).toBe('signature');
    expect(await verify(kind)).toBe(true);
    expect(await verify(reordered)).toBe(true);
  });

  it('verifies the committed known-answer vector (non-ASCII texts, a lone surrogate icon)', async () => {
    expect(await createVerifier(knownAnswer.publicKey)(knownAnswer.definition)).toBe(true);
    expect(await verify(knownAnswer.definition)).toBe(false);
  });

  it.each<[string, (d: TypeDefinition) => unknown]>([
    ['a colour in another letter case', (d) => ({ ...d, colors: { ...d.colors, fill: '#f3f4f6' } })],
    ['another version', (d) => ({ ...d, version: '1.0.1' })],
    ['form fields reordered', (d) => ({ ...d, form: [...d.form].reverse() })],
    ['options reordered', (d) => ({ ...d, form: [d.form[0], { ...d.form[1], options: [...d.form[1].options!].reverse() }] })],
    ['a member added', (d) => ({ ...d, isExpanded: false })],
    ['an absent member set to null', (d) => ({ ...d, eventDefinitionType: null })],
    ['the signature of another kind', (d) => ({ ...d, signature: signer.signed(sampleKind({ name: 'Other' })).signature })],
  ])('refuses %s', async (_name, change) => {
    expect(await verify(change(kind))).toBe(false);
  });

  const valid = kind.signature;
  it.each<[string, unknown]>([
    ['a character outside base64url', `!${valid.slice(1)}`],
    ['"+" in place of "-"', valid.replace(/^./, '+')],
    ['"/" in place of "_"', valid.replace(/^./, '/')],
    ['padding', `${valid.slice(0, 84)}==`],
    ['inserted blanks', `${valid.slice(0, 40)} ${valid.slice(40)} `],
    ['85 characters', valid.slice(0, 85)],
    ['87 characters', `${valid}A`],
    ['well-formed but wrong', 'A'.repeat(86)],
    ['a number', 5],
  ])('refuses a signature with %s', async (_name, signature) => {
    expect(await verify({ ...kind, signature })).toBe(false);
  });

  it('refuses values that are no definition without throwing', async () => {
    for (const value of [null, undefined, 5, 'x', [], [kind]]) expect(await verify(value)).toBe(false);
  });

  it('refuses a missing or empty signature without touching the key', async () => {
    const subtle = globalThis.crypto.subtle;
    const importKey = vi.spyOn(subtle, 'importKey');
    const fresh = createVerifier(signer.publicJwk, subtle);
    for (const signature of [undefined, null, '']) expect(await fresh({ ...kind, signature })).toBe(false);
    expect(importKey).not.toHaveBeenCalled();
    importKey.mockRestore();
  });

  it('imports the key once for a batch of definitions that start together, and once more after', async () => {
    const subtle = globalThis.crypto.subtle;
    const importKey = vi.spyOn(subtle, 'importKey');
    const fresh = createVerifier(signer.publicJwk, subtle);
    const results = await Promise.all(Array.from({ length: 46 }, () => fresh(kind)));
    expect(results.every(Boolean)).toBe(true);
    expect(await fresh(kind)).toBe(true);
    expect(importKey).toHaveBeenCalledTimes(1);
    importKey.mockRestore();
  });

  it('tries the import again after it failed', async () => {
    const subtle = globalThis.crypto.subtle;
    const importKey = vi.spyOn(subtle, 'importKey').mockRejectedValueOnce(new DOMException('busy', 'OperationError'));
    const fresh = createVerifier(signer.publicJwk, subtle);
    expect(await fresh(kind)).toBe(false);
    expect(await fresh(kind)).toBe(true);
    expect(importKey).toHaveBeenCalledTimes(2);
    importKey.mockRestore();
  });

  it('answers false when the key cannot be imported or Web Crypto is missing', async () => {
    expect(await createVerifier({ kty: 'EC', crv: 'P-256', x: 'AAAA', y: 'AAAA' })(kind)).toBe(false);
    expect(await createVerifier(signer.publicJwk, null as unknown as SubtleCrypto)(kind)).toBe(false);
  });
});

describe('checks started ahead', () => {
  const other = signer.signed(sampleKind({ name: 'Other' }));

  function counted() {
    const checked: unknown[] = [];
    const counting = (definition: unknown) => {
      checked.push(definition);
      return verify(definition);
    };
    return { checked, counting };
  }

  it('answers a listed definition from its early check, once, and checks everything else afresh', async () => {
    const { checked, counting } = counted();
    const early = withChecksStarted(counting, [kind, other]);
    expect(checked).toEqual([kind, other]);
    expect(await early(kind)).toBe(true);
    expect(await early(other)).toBe(true);
    expect(checked).toHaveLength(2);
    expect(await early(kind)).toBe(true);
    const copy = { ...kind };
    expect(await early(copy)).toBe(true);
    expect(checked.slice(2)).toEqual([kind, copy]);
  });

  it('checks a listed definition afresh when it changed after its early check', async () => {
    const { checked, counting } = counted();
    const changing = structuredClone(kind);
    const early = withChecksStarted(counting, [changing]);
    changing.form[0].label = 'Changed';
    expect(await early(changing)).toBe(false);
    expect(checked).toHaveLength(2);
  });

  it("accepts the page's own built-in catalogue", async () => {
    const answers = await Promise.all(builtInTypes.map((definition) => verifyTypeSignature(definition)));
    expect(answers).toEqual(builtInTypes.map(() => true));
  });
});
