import { describe, expect, it } from 'vitest';
import { CLIENT_ID_KEY, createClientId } from './client-id';
import { randomUuid, uuidFromRandomBytes } from './random-uuid';
import { MemoryStorage } from './test-support/memory-storage';

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

describe('client id', () => {
  it('stores a new id at first use and keeps it for the page and the next page', () => {
    const storage = new MemoryStorage();
    const first = createClientId(() => storage);
    const id = first();
    expect(id).toMatch(UUID_V4);
    expect(first()).toBe(id);
    expect(storage.items.get(CLIENT_ID_KEY)).toBe(id);
    expect(createClientId(() => storage)()).toBe(id);
  });

  it('takes a stored text as it is', () => {
    const storage = new MemoryStorage({ [CLIENT_ID_KEY]: 'installed-before' });
    expect(createClientId(() => storage)()).toBe('installed-before');
  });

  it('uses an unsaved id per page when storage fails, without writing over an unreadable one', () => {
    const storage = new MemoryStorage({ [CLIENT_ID_KEY]: 'kept' });
    storage.failReads = true;
    const pageOne = createClientId(() => storage);
    const id = pageOne();
    expect(id).toMatch(UUID_V4);
    expect(pageOne()).toBe(id);
    expect(createClientId(() => storage)()).not.toBe(id);
    expect(storage.items.get(CLIENT_ID_KEY)).toBe('kept');

    const full = new MemoryStorage();
    full.failWrites = true;
    expect(createClientId(() => full)()).toMatch(UUID_V4);
    expect(full.items.size).toBe(0);
  });
});

describe('random UUIDs', () => {
  it('builds lower-case v4 UUIDs from random bytes where randomUUID is missing', () => {
    const ones = { getRandomValues: <T extends ArrayBufferView | null>(array: T) => (new Uint8Array(array!.buffer).fill(0xff), array) };
    expect(uuidFromRandomBytes(ones)).toBe('ffffffff-ffff-4fff-bfff-ffffffffffff');
    const ids = new Set(Array.from({ length: 50 }, () => randomUuid({ getRandomValues: (a) => crypto.getRandomValues(a) })));
    expect(ids.size).toBe(50);
    for (const id of ids) expect(id).toMatch(UUID_V4);
    expect(randomUuid()).toMatch(UUID_V4);
  });
});
