// Kind checks spread over a few workers. The engine runs a context's Web
// Crypto calls on one queue, one after another; every worker has a queue of
// its own, so thousands of stored kinds are checked side by side. Where no
// worker can run, the checks go to the page's own verifier instead.
import type { SignatureVerifier } from './signature';
import { signedPartsOf, type SignedParts } from './signed-parts';

export type WorkerRequest = { publicKey: JsonWebKey } | ({ id: number } & SignedParts);
export type WorkerAnswer = { id: number; valid: boolean };

/** The part of a worker the pool uses. */
export interface CheckWorker {
  postMessage(message: WorkerRequest, transfer?: Transferable[]): void;
  terminate(): void;
  onmessage: ((event: MessageEvent<WorkerAnswer>) => void) | null;
  onerror: ((event: unknown) => void) | null;
}

export interface PoolOptions {
  publicKey: JsonWebKey;
  /** Workers at most. */
  size: number;
  /** Starts one worker; throws where workers cannot run. */
  startWorker: () => CheckWorker;
  /** Answers the checks that no worker can take. */
  fallback: SignatureVerifier;
}

interface Pending {
  definition: unknown;
  answer: (valid: boolean | Promise<boolean>) => void;
}

/**
 * A verifier that checks in workers, started at need and ended once no
 * check is left, so that a page without many kinds keeps none. A worker
 * that fails hands its checks and every later one to the fallback.
 */
export function createPooledVerifier(options: PoolOptions): SignatureVerifier {
  const workers: (CheckWorker | undefined)[] = [];
  const pending = new Map<number, Pending>();
  let nextId = 0;
  let failed = false;

  const endWorkers = () => {
    for (const worker of workers.splice(0)) worker?.terminate();
  };

  const fail = () => {
    failed = true;
    endWorkers();
    const left = [...pending.values()];
    pending.clear();
    for (const { definition, answer } of left) answer(options.fallback(definition));
  };

  const workerAt = (index: number): CheckWorker => {
    let worker = workers[index];
    if (!worker) {
      worker = options.startWorker();
      worker.onmessage = ({ data }) => {
        const entry = pending.get(data.id);
        if (!entry) return;
        pending.delete(data.id);
        entry.answer(data.valid === true);
        if (pending.size === 0) endWorkers();
      };
      worker.onerror = fail;
      worker.postMessage({ publicKey: options.publicKey });
      workers[index] = worker;
    }
    return worker;
  };

  return (definition) => {
    const parts = signedPartsOf(definition);
    if (!parts) return Promise.resolve(false);
    if (failed) return options.fallback(definition);
    const id = nextId++;
    let worker: CheckWorker;
    try {
      worker = workerAt(id % options.size);
    } catch {
      fail();
      return options.fallback(definition);
    }
    return new Promise<boolean>((answer) => {
      pending.set(id, { definition, answer });
      worker.postMessage({ id, ...parts }, [parts.data.buffer, parts.signature.buffer]);
    });
  };
}

/** Workers for the page: half the cores, two to four. */
export function poolSize(cores = globalThis.navigator?.hardwareConcurrency ?? 2): number {
  return Math.min(4, Math.max(2, Math.floor(cores / 2)));
}
