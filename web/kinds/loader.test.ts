import { afterEach, describe, expect, it, vi } from 'vitest';
import { createRegistryLoader } from './loader';
import { createTypeRegistry } from './registry';
import { createVerifier } from './signature';
import { createUserTypeStore, USER_TYPES_KEY } from './user-types';
import { builtInTypes } from './builtins';
import { MemoryStorage } from './test-support/memory-storage';
import { createTestSigner, sampleKind } from './test-support/signer';
import type { TypeDefinition } from './types';
import { patience } from '../test-support/time-scale';

// The real catalogue, signed again with this run's key.
const signer = createTestSigner();
const catalogue = builtInTypes.map((definition) => signer.signed(definition));

function page(storedUserKinds?: unknown) {
  const storage = new MemoryStorage(storedUserKinds === undefined ? {} : { [USER_TYPES_KEY]: JSON.stringify(storedUserKinds) });
  const lines: string[] = [];
  vi.spyOn(console, 'info').mockImplementation((...args) => void lines.push(args.join(' ')));
  vi.spyOn(console, 'error').mockImplementation((...args) => void lines.push(`error: ${args.join(' ')}`));
  const registry = createTypeRegistry({ verify: createVerifier(signer.publicJwk), storage: () => storage });
  const { loadUserTypes } = createUserTypeStore({ storage: () => storage });
  const load = createRegistryLoader({ registry, builtIns: catalogue, loadUserTypes });
  return { storage, lines, registry, load };
}

afterEach(() => vi.restoreAllMocks());

describe('loadTypeRegistry', () => {
  it('registers the 46 built-in kinds in catalogue order with one line when no user kinds are stored', async () => {
    const { lines, registry, load } = page();
    await load();
    expect(lines).toEqual(['[TypeRegistry] Loaded 46 built-in types.']);
    expect([...registry.current().types.keys()]).toEqual(catalogue.map((definition) => definition.id));
  });

  it('registers stored user kinds in order, reports the rejected one and counts what was stored', async () => {
    const first = signer.signed(sampleKind({ id: '11111111-1111-4111-8111-111111111111', name: 'First' }));
    const altered = { ...signer.signed(sampleKind({ id: '22222222-2222-4222-8222-222222222222', name: 'Second' })), name: 'Altered' };
    const third = signer.signed(sampleKind({ id: '33333333-3333-4333-8333-333333333333', name: 'Third' }));
    const { lines, registry, load, storage } = page([first, altered, third]);
    await load();
    expect(lines).toEqual([
      '[TypeRegistry] Loaded 46 built-in types.',
      'error: [TypeRegistry] Rejected user type: TypeDefinition "Altered" (22222222-2222-4222-8222-222222222222) has an invalid or missing signature. Type rejected.',
      '[TypeRegistry] Loaded 2/3 user types.',
    ]);
    expect([...registry.current().types.keys()].slice(46)).toEqual([first.id, third.id]);
    // The refused kind stays stored; it is refused again at the next start.
    expect((storage.json(USER_TYPES_KEY) as unknown[]).length).toBe(3);
  });

  it('checks the stored user kinds side by side and enters them in stored order, in one change', async () => {
    const stored = ['First', 'Second', 'Third', 'Fourth'].map((name, index) => sampleKind({ id: `user-${index}`, name }));
    const storage = new MemoryStorage({ [USER_TYPES_KEY]: JSON.stringify(stored) });
    const lines: string[] = [];
    // Built-in kinds pass at once; the user kinds' checks wait to be answered.
    const pending: { name: string; answer: (valid: boolean) => void }[] = [];
    const verify = (definition: TypeDefinition) =>
      definition.category === 'my'
        ? new Promise<boolean>((answer) => pending.push({ name: definition.name, answer }))
        : Promise.resolve(true);
    const registry = createTypeRegistry({ verify, storage: () => storage, logError: (line) => lines.push(line) });
    const { loadUserTypes } = createUserTypeStore({ storage: () => storage });
    const load = createRegistryLoader({
      registry, builtIns: catalogue, loadUserTypes, logInfo: (line) => lines.push(line), logError: (line) => lines.push(line),
    });
    let changes = 0;
    registry.subscribe(() => changes++);
    const loading = load();
    await vi.waitFor(() => expect(pending.map((check) => check.name)).toEqual(['First', 'Second', 'Third', 'Fourth']), {
      timeout: patience(60_000),
    });
    const changesBefore = changes;
    // Answered last to first, the second one refused.
    for (const check of [...pending].reverse()) check.answer(check.name !== 'Second');
    await loading;
    expect(changes - changesBefore).toBe(1);
    expect([...registry.current().types.keys()].slice(46)).toEqual(['user-0', 'user-2', 'user-3']);
    expect(lines).toEqual([
      '[TypeRegistry] Loaded 46 built-in types.',
      '[TypeRegistry] Rejected user type: TypeDefinition "Second" (user-1) has an invalid or missing signature. Type rejected.',
      '[TypeRegistry] Loaded 3/4 user types.',
    ]);
  });

  it('counts stored entries that are no definition at all', async () => {
    const good = signer.signed(sampleKind());
    const { lines, load } = page([null, 5, 'x', good]);
    await load();
    expect(lines.slice(1, 4).every((line) => line.startsWith('error: [TypeRegistry] Rejected user type: TypeDefinition "undefined" (undefined)'))).toBe(true);
    expect(lines.at(-1)).toBe('[TypeRegistry] Loaded 1/4 user types.');
  });

  it('does nothing at a second call once the first has completed', async () => {
    const { lines, load, registry } = page([signer.signed(sampleKind())]);
    await load();
    const state = registry.current();
    lines.length = 0;
    await load();
    expect(lines).toEqual([]);
    expect(registry.current()).toBe(state);
  });

  it('still reports 46 when built-in kinds are refused, and leaves them out', async () => {
    const { lines, registry } = page();
    const tampered = catalogue.map((definition, index) => (index === 0 ? { ...definition, name: 'Begin' } : definition));
    const load = createRegistryLoader({ registry, builtIns: tampered, loadUserTypes: () => [] });
    await load();
    expect(lines).toEqual([
      `error: [TypeRegistry] TypeDefinition "Begin" (${catalogue[0].id}) has an invalid or missing signature. Type rejected.`,
      '[TypeRegistry] Loaded 46 built-in types.',
    ]);
    expect(registry.current().types.size).toBe(45);
  });
});
