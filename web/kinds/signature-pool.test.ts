import { describe, expect, it, vi } from 'vitest';
import { ECDSA_SHA256, onceImportedKey } from './ecdsa';
import { createPooledVerifier, type CheckWorker, type WorkerAnswer, type WorkerRequest } from './signature-pool';
import { createVerifier } from './signature';
import { createTestSigner, sampleKind } from './test-support/signer';

const signer = createTestSigner();
const kinds = ['A', 'B', 'C', 'D', 'E', 'F'].map((name) => signer.signed(sampleKind({ id: name, name })));
// B and E were changed after signing.
const checked = kinds.map((kind) => (kind.name === 'B' || kind.name === 'E' ? { ...kind, version: '9.9.9' } : kind));
const validity = checked.map((kind) => kind.version !== '9.9.9');

// A worker that checks with this process's Web Crypto, as the page's worker
// does, and answers each check after `delay(id)` milliseconds.
class FakeWorker implements CheckWorker {
  onmessage: ((event: MessageEvent<WorkerAnswer>) => void) | null = null;
  onerror: ((event: unknown) => void) | null = null;
  requests: WorkerRequest[] = [];
  terminated = false;
  #key?: () => Promise<CryptoKey>;
  constructor(private readonly delay: (id: number) => number = () => 0) {}

  postMessage(request: WorkerRequest) {
    this.requests.push(request);
    if ('publicKey' in request) {
      this.#key = onceImportedKey(request.publicKey, crypto.subtle);
      return;
    }
    setTimeout(() => void this.#answer(request), this.delay(request.id));
  }

  async #answer({ id, data, signature }: Exclude<WorkerRequest, { publicKey: JsonWebKey }>) {
    const valid = await crypto.subtle.verify(ECDSA_SHA256, await this.#key!(), signature, data);
    if (!this.terminated) this.onmessage?.({ data: { id, valid } } as MessageEvent<WorkerAnswer>);
  }

  terminate() {
    this.terminated = true;
  }
}

function pool(startWorker: () => CheckWorker, size = 3) {
  const fallback = vi.fn(createVerifier(signer.publicJwk));
  return { fallback, verify: createPooledVerifier({ publicKey: signer.publicJwk, size, startWorker, fallback }) };
}

describe('kind checks in workers', () => {
  it('spreads the checks over the workers, answers each its own, and ends the workers once idle', async () => {
    const workers: FakeWorker[] = [];
    // Later checks answer first.
    const { verify, fallback } = pool(() => {
      const worker = new FakeWorker((id) => (10 - id) * 3);
      workers.push(worker);
      return worker;
    });
    expect(await Promise.all(checked.map((kind) => verify(kind)))).toEqual(validity);
    expect(workers.map((worker) => worker.requests.length)).toEqual([3, 3, 3]);
    expect(workers.every((worker) => 'publicKey' in worker.requests[0])).toBe(true);
    expect(workers.every((worker) => worker.terminated)).toBe(true);
    expect(fallback).not.toHaveBeenCalled();
    // The next batch starts workers afresh.
    expect(await verify(kinds[0])).toBe(true);
    expect(workers).toHaveLength(4);
  });

  it('starts one worker for a single check', async () => {
    const workers: FakeWorker[] = [];
    const { verify } = pool(() => {
      const worker = new FakeWorker();
      workers.push(worker);
      return worker;
    });
    expect(await verify(kinds[2])).toBe(true);
    expect(workers).toHaveLength(1);
  });

  it('refuses what carries no signature of the right form without a worker', async () => {
    const startWorker = vi.fn(() => new FakeWorker());
    const { verify } = pool(startWorker);
    const { signature: _none, ...unsigned } = kinds[0];
    const answers = await Promise.all([unsigned, { ...kinds[0], signature: 'x' }, null, 'kind'].map((value) => verify(value)));
    expect(answers).toEqual([false, false, false, false]);
    expect(startWorker).not.toHaveBeenCalled();
  });

  it.each([
    ['no worker can start', () => { throw new ReferenceError('Worker is not defined'); }],
    ['the worker fails to load', () => {
      const worker = new FakeWorker(() => 1000);
      setTimeout(() => worker.onerror?.(new Event('error')), 5);
      return worker;
    }],
  ])('checks on the page when %s, also every later check', async (_label, startWorker) => {
    const { verify, fallback } = pool(startWorker as () => CheckWorker);
    expect(await Promise.all(checked.map((kind) => verify(kind)))).toEqual(validity);
    expect(await verify(checked[1])).toBe(false);
    expect(fallback).toHaveBeenCalledTimes(checked.length + 1);
  });
});
