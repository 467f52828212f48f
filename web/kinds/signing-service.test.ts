import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { builtInTypes } from './builtins';
import { createVerifier, verifyTypeSignature } from './signature';
import { sampleKind } from './test-support/signer';
import { startSigningService, type RunningSigningService } from './test-support/signing-service';

const PAGE_ORIGIN = 'kiv://localhost';

let service: RunningSigningService;
beforeAll(async () => {
  service = await startSigningService({ args: ['--allow-origin', 'http://localhost:1420'] });
});
afterAll(async () => {
  await service.stop();
});

async function post(body: unknown, headers: Record<string, string> = {}) {
  const response = await fetch(service.endpoint, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', ...headers },
    body: typeof body === 'string' ? body : JSON.stringify(body),
  });
  return { status: response.status, headers: response.headers, body: await response.json() };
}
const signingRequest = (typeDefinition: unknown) => ({ typeDefinition, clientId: 'b1c2d3e4-f5a6-4b7c-8d9e-0f1a2b3c4d5e' });

describe('local signing service', () => {
  it('signs what the kind editor builds, and the page key verifies it, a lone surrogate icon included', async () => {
    const kinds = [
      sampleKind({ id: '7a1b2c3d-4e5f-4061-9728-394a5b6c7d8e', icon: '\ud83d', form: [] }),
      sampleKind({ id: '8b2c3d4e-5f60-4172-a839-4a5b6c7d8e9f', bpmnType: 'bpmn:StartEvent', stepType: undefined, name: '???' }),
      sampleKind({ id: '9c3d4e5f-6071-4283-b94a-5b6c7d8e9fa0', colors: { fill: 'transparent', stroke: '#ABCDEF' }, version: '1.0.12' }),
    ];
    const verify = createVerifier(service.publicJwk);
    for (const kind of kinds) {
      const { status, body } = await post(signingRequest(kind));
      expect(status, kind.name).toBe(200);
      expect(await verify({ ...kind, signature: body.signature })).toBe(true);
    }
  });

  const base = () => sampleKind({ id: 'ad4e5f60-7182-4394-8a5b-6c7d8e9fa0b1' });
  it.each<[string, (d: Record<string, unknown>) => unknown, string[]]>([
    ['another category', (d) => ({ ...d, category: 'workflow' }), ['category must be "my".']],
    ['a built-in id', (d) => ({ ...d, id: builtInTypes[14].id }), ['id belongs to a built-in type.']],
    ['an id that is no v4 UUID', (d) => ({ ...d, id: 'AD4E5F60-7182-4394-8A5B-6C7D8E9FA0B1' }), ['id must be a random (version 4) UUID in lower case.']],
    ['a signature', (d) => ({ ...d, signature: 'x' }), ['Unexpected member "signature".']],
    ['an event definition and isExpanded', (d) => ({ ...d, eventDefinitionType: 'bpmn:TimerEventDefinition', isExpanded: true }), [
      'Unexpected member "eventDefinitionType".',
      'Unexpected member "isExpanded".',
    ]],
    ['a missing member', ({ license: _l, ...d }) => d, ['Missing member "license".']],
    ['malformed colours', (d) => ({ ...d, colors: { fill: 'red;background:url(x)', stroke: '#12345' } }), [
      'colors.fill must be "#" and six hexadecimal digits, or "transparent".',
      'colors.stroke must be "#" and six hexadecimal digits, or "transparent".',
    ]],
    ['a paid licence and a bad version', (d) => ({ ...d, license: 'paid', version: '1.0' }), [
      'version must be three numbers: major.minor.patch.',
      'license must be "free".',
    ]],
    ['a long or untrimmed name', (d) => ({ ...d, name: ` ${'n'.repeat(80)}` }), ['name must be 1 to 80 characters without leading or trailing blanks.']],
    ['a three-unit icon', (d) => ({ ...d, icon: 'abc' }), ['icon must be one or two characters.']],
    ['a BPMN type the editor does not offer', (d) => ({ ...d, bpmnType: 'bpmn:DataStoreReference' }), [
      'bpmnType must be one of bpmn:Task, bpmn:SubProcess, bpmn:StartEvent, bpmn:EndEvent, bpmn:IntermediateCatchEvent, bpmn:IntermediateThrowEvent, bpmn:ExclusiveGateway, bpmn:ParallelGateway.',
    ]],
    ['an upper-case step type', (d) => ({ ...d, stepType: 'Review' }), ['stepType must be lowercase letters, numbers, and hyphens only.']],
    ['structural and reserved field keys', (d) => ({
      ...d,
      form: [
        { key: 'id', label: 'Id', type: 'text' },
        { key: 'outgoing', label: 'Out', type: 'text' },
        { key: '1st', label: 'First', type: 'text' },
        { key: 'constructor', label: 'C', type: 'text' },
        { key: 'bad-key', label: 'B', type: 'text' },
      ],
    }), [
      'Field 1: "id" is part of the diagram\'s structure for bpmn:Task and cannot be a field.',
      'Field 2: "outgoing" is part of the diagram\'s structure for bpmn:Task and cannot be a field.',
      'Field 3: "1st" is not a valid key: use letters, digits and "_", starting with a letter or "_".',
      'Field 4: "constructor" is a reserved name.',
      'Field 5 key must be letters, digits and "_" only.',
    ]],
    ['field members the editor never adds', (d) => ({
      ...d,
      form: [{ key: 'size', label: ' ', type: 'key-value', options: [] }],
    }), [
      'Field 1 has an unexpected member "options".',
      'Field 1 label must be a non-empty text.',
      'Field 1 type must be one of text, textarea, code, select, number, range, boolean, list.',
    ]],
    ['more than 20 fields', (d) => ({
      ...d,
      form: Array.from({ length: 21 }, (_, i) => ({ key: `f${i}`, label: `F${i}`, type: 'text' })),
    }), ['A type can have at most 20 form fields.']],
    ['no object at all', () => [1], ['The type definition must be a JSON object.']],
  ])('refuses %s with 422 and the reasons', async (_name, change, details) => {
    const { status, body } = await post(signingRequest(change(base() as unknown as Record<string, unknown>)));
    expect({ status, body }).toEqual({ status: 422, body: { error: 'The signing service refused this type.', details } });
  });

  it.each<[string, unknown, Record<string, string>, number, string]>([
    ['a body that is not JSON', '{"typeDefinition":', {}, 400, 'Request body is not JSON'],
    ['a request without client id', { typeDefinition: {} }, {}, 400, 'Malformed signing request'],
    ['another content type', signingRequest({}), { 'Content-Type': 'text/plain' }, 415, 'Unsupported content type'],
    ['a page of another origin', signingRequest({}), { Origin: 'https://elsewhere.example' }, 403, 'Origin not allowed'],
  ])('refuses %s', async (_name, body, headers, status, error) => {
    const reply = await post(body, headers);
    expect([reply.status, reply.body.error, Array.isArray(reply.body.details)]).toEqual([status, error, true]);
  });

  it('refuses a body over 64 KiB with 413', async () => {
    const kind = { ...base(), description: 'x'.repeat(70 * 1024) };
    const reply = await post(signingRequest(kind));
    expect([reply.status, reply.body.error]).toEqual([413, 'Request too large']);
  });

  it('answers the preflight and the request of the program\'s page with its origin', async () => {
    const preflight = await fetch(service.endpoint, {
      method: 'OPTIONS',
      headers: { Origin: PAGE_ORIGIN, 'Access-Control-Request-Method': 'POST', 'Access-Control-Request-Headers': 'content-type' },
    });
    expect(preflight.status).toBe(204);
    expect(Object.fromEntries(['access-control-allow-origin', 'access-control-allow-methods', 'access-control-allow-headers'].map((name) => [name, preflight.headers.get(name)]))).toEqual({
      'access-control-allow-origin': PAGE_ORIGIN,
      'access-control-allow-methods': 'POST, OPTIONS',
      'access-control-allow-headers': 'Content-Type',
    });
    for (const origin of [PAGE_ORIGIN, 'http://localhost:1420']) {
      const refusal = await post(signingRequest({}), { Origin: origin });
      expect([refusal.status, refusal.headers.get('access-control-allow-origin')]).toEqual([422, origin]);
    }
    const signed = await post(signingRequest(base()), { Origin: PAGE_ORIGIN });
    expect([signed.status, signed.headers.get('access-control-allow-origin')]).toEqual([200, PAGE_ORIGIN]);
  });

  it('serves only POST on /get_signature', async () => {
    const other = await fetch(`${service.baseUrl}/sign`, { method: 'POST' });
    const wrongMethod = await fetch(service.endpoint);
    expect([other.status, wrongMethod.status, wrongMethod.headers.get('allow')]).toEqual([404, 405, 'POST, OPTIONS']);
  });

  it('refuses to listen on anything but a loopback address, and to start without a key', () => {
    const server = fileURLToPath(new URL('../../tools/signing-service/server.mjs', import.meta.url));
    const wide = spawnSync(process.execPath, [server, '--key', '/nonexistent', '--host', '0.0.0.0'], { encoding: 'utf8', env: {} });
    expect([wide.status, wide.stderr.trim()]).toEqual([2, 'signing-service: --host must be a loopback address, not 0.0.0.0']);
    const keyless = spawnSync(process.execPath, [server], { encoding: 'utf8', env: {} });
    expect(keyless.status).toBe(2);
    expect(keyless.stderr).toContain('no key');
  });
});

// The build passes its key to the page build and to these tests: a service
// started with that key must sign what this page accepts.
const buildKey = process.env.KIV_KIND_SIGNING_KEY_FILE;
describe.skipIf(!buildKey)('the signing service with the build key', () => {
  it('signs user kinds that the page key verifies', async () => {
    const buildService = await startSigningService({ keyFile: buildKey });
    try {
      const kind = sampleKind({ id: 'be5f6071-8293-44a5-9b6c-7d8e9fa0b1c2' });
      const response = await fetch(buildService.endpoint, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(signingRequest(kind)),
      });
      const { signature } = await response.json();
      expect(await verifyTypeSignature({ ...kind, signature })).toBe(true);
    } finally {
      await buildService.stop();
    }
  });
});
