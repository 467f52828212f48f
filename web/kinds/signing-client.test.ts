import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { ServerResponse } from 'node:http';
import {
  createSigningClient,
  EMPTY_SIGNATURE_MESSAGE,
  NETWORK_MESSAGE,
  SigningError,
  signingEndpointOf,
  TIMEOUT_MESSAGE,
} from './signing-client';
import { createVerifier } from './signature';
import { sampleKind } from './test-support/signer';
import { startSigningService, type RunningSigningService } from './test-support/signing-service';
import { startLoopbackServer, type LoopbackServer } from './test-support/loopback-server';
import type { UnsignedTypeDefinition } from './types';

const CLIENT_ID = '9d3c1b2a-4e5f-4a6b-8c7d-0e1f2a3b4c5d';
const unsigned: UnsignedTypeDefinition = sampleKind({ id: '6f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0' });

async function failure(promise: Promise<unknown>): Promise<SigningError> {
  try {
    await promise;
  } catch (error) {
    expect(error).toBeInstanceOf(SigningError);
    return error as SigningError;
  }
  throw new Error('expected the request to fail');
}

function summary(error: SigningError) {
  return { name: error.name, message: error.message, status: error.status, details: error.details };
}

// First in the file: once real requests have run, the HTTP client's own
// keep-alive timers would be counted too.
describe('signTypeDefinition time limit', () => {
  afterEach(() => vi.useRealTimers());

  it('aborts after exactly 10 seconds and leaves no timer behind', async () => {
    vi.useFakeTimers();
    const waitsForAbort: typeof fetch = (_url, init) =>
      new Promise((_resolve, reject) => init!.signal!.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))));
    const sign = createSigningClient({ endpoint: 'https://signing.kivstrovo.example/get_signature', clientId: () => CLIENT_ID, fetch: waitsForAbort });
    const outcome = sign(unsigned).then(
      () => 'signed',
      (error: Error) => error.message,
    );
    await vi.advanceTimersByTimeAsync(9_999);
    expect(vi.getTimerCount()).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(await outcome).toBe(TIMEOUT_MESSAGE);
    expect(vi.getTimerCount()).toBe(0);

    const quick = createSigningClient({
      endpoint: 'https://signing.kivstrovo.example/get_signature',
      clientId: () => CLIENT_ID,
      fetch: async () => new Response('{"signature":"abc"}'),
    });
    expect(await quick(unsigned)).toBe('abc');
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('signTypeDefinition against the local signing service', () => {
  let service: RunningSigningService;
  beforeAll(async () => {
    service = await startSigningService();
  });
  afterAll(async () => {
    await service.stop();
  });
  const client = () => createSigningClient({ endpoint: service.endpoint, clientId: () => CLIENT_ID });

  it('yields a signature that verifies with the service key', async () => {
    const signature = await client()(unsigned);
    expect(signature).toMatch(/^[A-Za-z0-9_-]{86}$/);
    expect(await createVerifier(service.publicJwk)({ ...unsigned, signature })).toBe(true);
  });

  it('sends a definition without its old signature, so the new one covers the rest', async () => {
    const signature = await client()({ ...unsigned, signature: 'stale' } as UnsignedTypeDefinition);
    expect(await createVerifier(service.publicJwk)({ ...unsigned, signature })).toBe(true);
  });

  it('turns a refusal into a SigningError with the status and the listed reasons', async () => {
    const error = await failure(client()({ ...unsigned, category: 'ai', colors: { fill: 'red', stroke: '#000000' } }));
    expect(summary(error)).toEqual({
      name: 'SigningError',
      message: 'The signing service refused this type.',
      status: 422,
      details: ['category must be "my".', 'colors.fill must be "#" and six hexadecimal digits, or "transparent".'],
    });
  });
});

describe('signTypeDefinition against scripted replies', () => {
  let reply: (response: ServerResponse) => void = () => {};
  let server: LoopbackServer;
  beforeAll(async () => {
    server = await startLoopbackServer((_request, response) => reply(response));
  });
  afterAll(async () => {
    await server.close();
  });
  const client = (timeoutMs?: number) =>
    createSigningClient({ endpoint: signingEndpointOf(server.url), clientId: () => CLIENT_ID, timeoutMs });
  const answer = (status: number, body: string, contentType = 'application/json') => (response: ServerResponse) => {
    response.writeHead(status, { 'Content-Type': contentType });
    response.end(body);
  };

  it('posts the definition and the client id as JSON to /get_signature', async () => {
    reply = answer(200, '{"signature":"c2lnbmVk"}');
    expect(await client()(unsigned)).toBe('c2lnbmVk');
    const request = server.requests.at(-1)!;
    expect([request.method, request.url, request.headers['content-type']]).toEqual(['POST', '/get_signature', 'application/json']);
    expect(request.body).toBe(JSON.stringify({ typeDefinition: unsigned, clientId: CLIENT_ID }));
  });

  it.each<[string, number, string, object]>([
    ['a refusal with error and details', 422, '{"error":"Name taken","details":["a","b"]}', { message: 'Name taken', status: 422, details: ['a', 'b'] }],
    ['a server error with an HTML body', 500, '<html>oops</html>', { message: 'Signing API error 500', status: 500, details: undefined }],
    ['error and details of the wrong types', 403, '{"error":5,"details":"no"}', { message: 'Signing API error 403', status: 403, details: undefined }],
    ['non-text details dropped', 400, '{"error":"Bad","details":["x",{"y":1},2]}', { message: 'Bad', status: 400, details: ['x'] }],
    ['a JSON list as the reply', 502, '["error"]', { message: 'Signing API error 502', status: 502, details: undefined }],
    ['a success without signature', 200, '{}', { message: EMPTY_SIGNATURE_MESSAGE, status: undefined, details: undefined }],
    ['a success with an empty signature', 201, '{"signature":""}', { message: EMPTY_SIGNATURE_MESSAGE, status: undefined, details: undefined }],
    ['a success with a null body', 200, 'null', { message: EMPTY_SIGNATURE_MESSAGE, status: undefined, details: undefined }],
    ['a success that is not JSON', 200, 'signed!', { message: EMPTY_SIGNATURE_MESSAGE, status: undefined, details: undefined }],
  ])('fails on %s', async (_name, status, body, expected) => {
    reply = answer(status, body);
    expect(summary(await failure(client()(unsigned)))).toEqual({ name: 'SigningError', ...expected });
  });

  it('gives up after the time limit when no reply comes', async () => {
    reply = () => {}; // never answers
    const error = await failure(client(150)(unsigned));
    expect(summary(error)).toEqual({ name: 'SigningError', message: TIMEOUT_MESSAGE, status: undefined, details: undefined });
  });

  it.each<[number, string]>([
    [200, EMPTY_SIGNATURE_MESSAGE],
    [503, 'Signing API error 503'],
  ])('reads a reply cut off by the time limit (status %i) as an empty one', async (status, message) => {
    reply = (response) => {
      response.writeHead(status, { 'Content-Type': 'application/json' });
      response.write('{"signature":"'); // and nothing more
    };
    // The limit must fall after the status line has arrived, also on a busy
    // machine, so it is longer than in the case without any reply.
    expect((await failure(client(1500)(unsigned))).message).toBe(message);
  });

  it('gives the network text for a request that gets no response, whatever the engine calls it', async () => {
    const closed = await startLoopbackServer(() => {});
    await closed.close();
    const refused = createSigningClient({ endpoint: signingEndpointOf(closed.url), clientId: () => CLIENT_ID });
    expect(summary(await failure(refused(unsigned)))).toEqual({ name: 'SigningError', message: NETWORK_MESSAGE, status: undefined, details: undefined });

    for (const engineText of ['Load failed', '']) {
      const silent = createSigningClient({
        endpoint: 'https://signing.kivstrovo.example/get_signature',
        clientId: () => CLIENT_ID,
        fetch: () => Promise.reject(new TypeError(engineText)),
      });
      expect((await failure(silent(unsigned))).message).toBe(NETWORK_MESSAGE);
    }
  });

});
