// Checks kind signatures off the page's thread. Each worker's Web Crypto
// runs on a queue of its own, so several workers check side by side where
// the page's one queue would take the checks one after another.
import { ECDSA_SHA256, onceImportedKey } from './ecdsa';
import type { WorkerAnswer, WorkerRequest } from './signature-pool';

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<WorkerRequest>) => void) | null;
  postMessage(answer: WorkerAnswer): void;
};
let verificationKey: (() => Promise<CryptoKey>) | undefined;

scope.onmessage = ({ data: request }) => {
  if ('publicKey' in request) {
    verificationKey = onceImportedKey(request.publicKey, crypto.subtle);
    return;
  }
  const { id, data, signature } = request;
  const key = verificationKey;
  void (key ? key().then((imported) => crypto.subtle.verify(ECDSA_SHA256, imported, signature, data)) : Promise.resolve(false))
    .catch(() => false)
    .then((valid) => scope.postMessage({ id, valid }));
};
