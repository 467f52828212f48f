// Starts the local signing service as its own process on a free loopback
// port, with a key made for this run, and stops it by its process id.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { patience } from '../../test-support/time-scale';
import { ephemeralSigningKey, loadSigningKey, publicJwkOf } from '../build/kind-signer.js';

const SERVER = fileURLToPath(new URL('../../../tools/signing-service/server.mjs', import.meta.url));

export interface RunningSigningService {
  baseUrl: string;
  endpoint: string;
  publicJwk: JsonWebKey;
  stop(): Promise<void>;
}

/** Starts the service with a key made for this run, or with the named key file. */
export async function startSigningService(
  options: { args?: string[]; keyFile?: string } = {},
): Promise<RunningSigningService> {
  const dir = mkdtempSync(join(tmpdir(), 'kiv-signing-'));
  const privateKey = options.keyFile ? loadSigningKey(options.keyFile) : ephemeralSigningKey();
  const keyFile = options.keyFile ?? join(dir, 'kind-signing.pem');
  if (!options.keyFile) writeFileSync(keyFile, privateKey.export({ type: 'pkcs8', format: 'pem' }), { mode: 0o600 });
  const extraArgs = options.args ?? [];
  const child: ChildProcess = spawn(process.execPath, [SERVER, '--key', keyFile, '--port', '0', ...extraArgs], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const exited = new Promise<void>((resolve) => child.once('exit', () => resolve()));
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
    await exited;
    rmSync(dir, { recursive: true, force: true });
  };
  try {
    const port = await new Promise<number>((resolve, reject) => {
      let output = '';
      let errors = '';
      // Only a bound on a start that hangs; a busy machine may take long.
      const timer = setTimeout(() => reject(new Error(`signing service did not start: ${errors}`)), patience(60_000));
      child.stderr!.on('data', (chunk) => (errors += chunk));
      child.stdout!.on('data', (chunk) => {
        output += chunk;
        const line = output.match(/^(\d+)\n/);
        if (line) {
          clearTimeout(timer);
          resolve(Number(line[1]));
        }
      });
      // 'close' comes after the last of its error output has been read.
      child.once('close', (code) => {
        clearTimeout(timer);
        reject(new Error(`signing service exited with ${code}: ${errors}`));
      });
    });
    const baseUrl = `http://127.0.0.1:${port}`;
    return { baseUrl, endpoint: `${baseUrl}/get_signature`, publicJwk: publicJwkOf(privateKey), stop };
  } catch (error) {
    await stop();
    throw error;
  }
}
