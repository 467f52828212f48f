// The client of the signing service: the page cannot sign, so every new or
// edited user kind is sent there and comes back with its signature. The page
// does not check that signature; registration does.
import type { TypeDefinition, UnsignedTypeDefinition } from './types';

export const SIGNING_TIMEOUT_MS = 10_000;

export const TIMEOUT_MESSAGE = 'Request timed out. Check your internet connection and try again.';
export const NETWORK_MESSAGE = 'Network error. Check your internet connection and try again.';
export const EMPTY_SIGNATURE_MESSAGE = 'Signing API returned an empty signature';

export class SigningError extends Error {
  /** HTTP status of a refusal. */
  readonly status?: number;
  /** The refusal's reasons, as texts to show. */
  readonly details?: string[];

  constructor(message: string, refusal: { status?: number; details?: string[] } = {}) {
    super(message);
    this.name = 'SigningError';
    if (refusal.status !== undefined) this.status = refusal.status;
    if (refusal.details !== undefined) this.details = refusal.details;
  }
}

export interface SigningClientOptions {
  /** Full URL of the service's "/get_signature". */
  endpoint: string;
  clientId: () => string;
  fetch?: typeof globalThis.fetch;
  timeoutMs?: number;
}

/** The signing endpoint under a service's base address. */
export function signingEndpointOf(serviceUrl: string): string {
  return `${serviceUrl.replace(/\/+$/, '')}/get_signature`;
}

// Any reply that is not a JSON object counts as an empty one, so that the
// status texts apply rather than a TypeError.
async function replyObject(response: Response): Promise<Record<string, unknown>> {
  try {
    const body: unknown = JSON.parse(await response.text());
    return typeof body === 'object' && body !== null && !Array.isArray(body) ? (body as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

function refusalOf(response: Response, reply: Record<string, unknown>): SigningError {
  const message = typeof reply.error === 'string' ? reply.error : `Signing API error ${response.status}`;
  const details = Array.isArray(reply.details)
    ? reply.details.filter((detail): detail is string => typeof detail === 'string')
    : undefined;
  return new SigningError(message, { status: response.status, details });
}

export function createSigningClient(options: SigningClientOptions) {
  const timeoutMs = options.timeoutMs ?? SIGNING_TIMEOUT_MS;

  /** Sends the definition for signing and yields the signature text. */
  return async function signTypeDefinition(definition: UnsignedTypeDefinition | TypeDefinition): Promise<string> {
    const clientId = options.clientId();
    // The signature covers everything but itself: never send an old one.
    const { signature: _old, ...typeDefinition } = definition as TypeDefinition;
    const fetchReply = options.fetch ?? globalThis.fetch;
    const controller = new AbortController();
    let timedOut = false;
    // A plain timer rather than AbortSignal.timeout: it can be cleared, and
    // its abort is told apart from other failures by the flag.
    const timer = setTimeout(() => {
      timedOut = true;
      controller.abort();
    }, timeoutMs);
    try {
      const response = await fetchReply(options.endpoint, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ typeDefinition, clientId }),
        signal: controller.signal,
      }).catch((error: unknown) => {
        // No response at all: the engine's own text ("Load failed", "fetch
        // failed") says nothing to a user, so the network text stands in.
        if (timedOut) throw error;
        throw new SigningError(NETWORK_MESSAGE);
      });
      const reply = await replyObject(response);
      if (!response.ok) throw refusalOf(response, reply);
      if (typeof reply.signature !== 'string' || reply.signature === '') {
        throw new SigningError(EMPTY_SIGNATURE_MESSAGE);
      }
      return reply.signature;
    } catch (error) {
      if (error instanceof SigningError) throw error;
      if (timedOut) throw new SigningError(TIMEOUT_MESSAGE);
      const message = (error as { message?: unknown } | null)?.message;
      throw new SigningError(typeof message === 'string' && message !== '' ? message : NETWORK_MESSAGE);
    } finally {
      clearTimeout(timer);
    }
  };
}
