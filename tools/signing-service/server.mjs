#!/usr/bin/env node
// The local signing service for development and tests: signs user kinds with
// the build tree's key over plain HTTP on this machine only.
//
//   node tools/signing-service/server.mjs --key FILE [--port N] [--host H] [--allow-origin O]... [--until-input-ends]
//
// --key defaults to $KIV_KIND_SIGNING_KEY_FILE; --port 0 (the default) takes
// any free port; --host must be a loopback address (default 127.0.0.1);
// --allow-origin adds a page origin besides "kiv://localhost";
// --until-input-ends stops the service when its standard input ends (the
// launcher ties it to the program's life that way). Once it listens, the
// port number is printed alone on a line of standard output.
// Nothing else is printed; bodies, client ids and the key are never logged.
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { isIP } from 'node:net';
import { pathToFileURL } from 'node:url';
import { loadSigningKey, signDefinition } from '../../web/kinds/build/kind-signer.js';
import { definitionProblems } from './policy.mjs';
import { createFieldKeyRule } from './field-keys.mjs';

export const SIGNING_PATH = '/get_signature';
export const MAX_BODY_BYTES = 64 * 1024;
export const DEFAULT_ORIGINS = ['kiv://localhost'];

const CATALOGUE_FILE = new URL('../../web/kinds/catalogue.json', import.meta.url);

/** @returns {Set<string>} */
function builtInIds() {
  return new Set(JSON.parse(readFileSync(CATALOGUE_FILE, 'utf8')).map((/** @type {{ id: string }} */ kind) => kind.id));
}

/** @param {string} host */
export function isLoopbackHost(host) {
  if (host === 'localhost') return true;
  const version = isIP(host);
  if (version === 4) return host.startsWith('127.');
  if (version === 6) return host === '::1';
  return false;
}

/**
 * @param {import('node:http').ServerResponse} response
 * @param {number} status
 * @param {unknown} body
 * @param {Record<string, string>} [headers]
 */
function reply(response, status, body, headers = {}) {
  const text = JSON.stringify(body);
  response.writeHead(status, { ...headers, 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text) });
  response.end(text);
}

/**
 * @param {import('node:http').ServerResponse} response
 * @param {number} status
 * @param {string} error
 * @param {string[]} details
 * @param {Record<string, string>} [headers]
 */
const refuse = (response, status, error, details, headers) => reply(response, status, { error, details }, headers);

/**
 * The request body, or null when it grew past the limit.
 * @param {import('node:http').IncomingMessage} request
 * @returns {Promise<Buffer | null>}
 */
function readBody(request) {
  return new Promise((resolve, reject) => {
    /** @type {Buffer[]} */
    const chunks = [];
    let size = 0;
    request.on('data', (chunk) => {
      size += chunk.length;
      if (size > MAX_BODY_BYTES) {
        request.removeAllListeners('data');
        request.pause();
        resolve(null);
      } else chunks.push(chunk);
    });
    request.on('end', () => resolve(Buffer.concat(chunks)));
    request.on('error', reject);
  });
}

/**
 * @param {{ privateKey: import('node:crypto').KeyObject, allowedOrigins?: readonly string[],
 *           fieldKeyProblem?: (key: string, bpmnType: string) => string | null }} options
 */
export function createSigningService({ privateKey, allowedOrigins = DEFAULT_ORIGINS, fieldKeyProblem = createFieldKeyRule() }) {
  const origins = new Set(allowedOrigins);
  const rules = { builtInIds: builtInIds(), fieldKeyProblem };

  return createServer(async (request, response) => {
    try {
      const url = new URL(request.url ?? '/', 'http://localhost');
      const origin = request.headers.origin;
      // Browsers send Origin on cross-origin requests: only the program's own
      // pages may have kinds signed. Clients without a page send none.
      if (origin !== undefined && !origins.has(origin)) {
        return refuse(response, 403, 'Origin not allowed', [`The signing service does not serve ${origin}.`]);
      }
      /** @type {Record<string, string>} */
      const cors = origin ? { 'Access-Control-Allow-Origin': origin, Vary: 'Origin' } : {};

      if (url.pathname !== SIGNING_PATH) return refuse(response, 404, 'Not found', [`Use POST ${SIGNING_PATH}.`], cors);
      if (request.method === 'OPTIONS') {
        response.writeHead(204, {
          ...cors,
          'Access-Control-Allow-Methods': 'POST, OPTIONS',
          'Access-Control-Allow-Headers': 'Content-Type',
          'Access-Control-Max-Age': '600',
        });
        return response.end();
      }
      if (request.method !== 'POST') {
        return refuse(response, 405, 'Method not allowed', [`Use POST ${SIGNING_PATH}.`], { ...cors, Allow: 'POST, OPTIONS' });
      }
      const contentType = (request.headers['content-type'] ?? '').split(';')[0].trim().toLowerCase();
      if (contentType !== 'application/json') {
        return refuse(response, 415, 'Unsupported content type', ['Send the request as application/json.'], cors);
      }
      const body = await readBody(request);
      if (body === null) {
        return refuse(response, 413, 'Request too large', [`The request must not exceed ${MAX_BODY_BYTES} bytes.`], {
          ...cors,
          Connection: 'close',
        });
      }
      let parsed;
      try {
        parsed = JSON.parse(body.toString('utf8'));
      } catch {
        return refuse(response, 400, 'Request body is not JSON', ['Send {"typeDefinition": {...}, "clientId": "..."}.'], cors);
      }
      const requestProblems = [];
      if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) {
        requestProblems.push('The request must be a JSON object.');
      } else if (typeof parsed.clientId !== 'string' || parsed.clientId === '') {
        requestProblems.push('clientId must be a non-empty text.');
      }
      if (requestProblems.length > 0) return refuse(response, 400, 'Malformed signing request', requestProblems, cors);

      const problems = definitionProblems(parsed.typeDefinition, rules);
      if (problems.length > 0) return refuse(response, 422, 'The signing service refused this type.', problems, cors);
      reply(response, 200, { signature: signDefinition(parsed.typeDefinition, privateKey) }, cors);
    } catch {
      if (!response.headersSent) refuse(response, 500, 'Signing failed', []);
      else response.destroy();
    }
  });
}

/** @param {string[]} argv */
function parseArguments(argv) {
  /** @type {{ key?: string, port: number, host: string, origins: string[], untilInputEnds: boolean }} */
  const options = { key: process.env.KIV_KIND_SIGNING_KEY_FILE || undefined, port: 0, host: '127.0.0.1', origins: [...DEFAULT_ORIGINS], untilInputEnds: false };
  for (let i = 0; i < argv.length; i++) {
    const name = argv[i];
    if (name === '--until-input-ends') {
      options.untilInputEnds = true;
      continue;
    }
    const value = argv[i + 1];
    if (value === undefined) throw new Error(`${name} needs a value`);
    i++;
    if (name === '--key') options.key = value;
    else if (name === '--port') {
      const port = Number(value);
      if (!Number.isInteger(port) || port < 0 || port > 65535) throw new Error(`--port must be 0 to 65535, not ${value}`);
      options.port = port;
    } else if (name === '--host') options.host = value;
    else if (name === '--allow-origin') options.origins.push(value);
    else throw new Error(`unknown option ${name}`);
  }
  if (!options.key) throw new Error('no key: give --key FILE or set KIV_KIND_SIGNING_KEY_FILE');
  if (!isLoopbackHost(options.host)) throw new Error(`--host must be a loopback address, not ${options.host}`);
  return options;
}

function main() {
  let options;
  let privateKey;
  try {
    options = parseArguments(process.argv.slice(2));
    privateKey = loadSigningKey(options.key);
  } catch (error) {
    process.stderr.write(`signing-service: ${/** @type {Error} */ (error).message}\n`);
    process.exit(2);
  }
  const server = createSigningService({ privateKey, allowedOrigins: options.origins });
  server.on('error', (error) => {
    process.stderr.write(`signing-service: ${error.message}\n`);
    process.exit(1);
  });
  server.listen(options.port, options.host, () => {
    const address = server.address();
    process.stdout.write(`${typeof address === 'object' && address ? address.port : options.port}\n`);
  });
  const stop = () => {
    server.close(() => process.exit(0));
    server.closeAllConnections();
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
  if (options.untilInputEnds) {
    process.stdin.on('end', stop);
    process.stdin.on('error', stop);
    process.stdin.resume();
  }
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) main();
