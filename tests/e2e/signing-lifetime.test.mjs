// The local signing service that scripts/run-with-signing.sh starts beside
// the program lives exactly as long as the program: a launcher killed
// outright leaves the program running with its service, and the service
// stops listening once the program ends, however it ends.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, symlinkSync, writeFileSync } from 'node:fs';
import { createConnection, createServer } from 'node:net';
import { join } from 'node:path';
import { describe, it } from 'node:test';

import { binary, Desktop, waitFor } from './harness.mjs';
import { desktopProcesses, programPids } from './program-processes.mjs';

const LAUNCHER = new URL('../../scripts/run-with-signing.sh', import.meta.url).pathname;
const KEY = process.env.KIV_TEST_SIGNING_KEY ?? '';

const freePort = () =>
  new Promise((resolve) => {
    const server = createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });

const listening = (port) =>
  new Promise((resolve) => {
    const socket = createConnection({ host: '127.0.0.1', port });
    socket.once('connect', () => (socket.destroy(), resolve(true)));
    socket.once('error', () => resolve(false));
  });

const servicePids = (desktop) => desktopProcesses(desktop, (_, command) => command.some((part) => part.endsWith('signing-service/server.mjs')));

// A build tree as the launcher reads it: the page posts kinds to a loopback
// port of this test's own, and the program is the test build's.
function buildTree(root, port) {
  const tree = join(root, 'build');
  mkdirSync(join(tree, 'src'), { recursive: true });
  writeFileSync(join(tree, 'CMakeCache.txt'), `KIV_SIGNING_SERVICE_URL:STRING=http://127.0.0.1:${port}\nKIV_KIND_KEY_FILE:INTERNAL=${KEY}\n`);
  symlinkSync(binary, join(tree, 'src', 'kiv-strovo'));
  return tree;
}

describe('the signing service started with the program', { skip: KEY ? false : 'the build has no kind key' }, () => {
  for (const programEnd of ['SIGTERM', 'SIGKILL']) {
    it(`outlives a launcher killed with SIGKILL and ends when the program ends by ${programEnd}`, async () => {
      const desktop = await Desktop.start();
      const port = await freePort();
      const launcher = spawn(LAUNCHER, [buildTree(desktop.root, port)], { env: desktop.env(), stdio: 'ignore' });
      try {
        await waitFor('the service and the program', async () => (await listening(port)) && programPids(desktop).length === 1, 60000);
        await waitFor('the window', async () => (await desktop.windows()).length > 0, 60000);

        launcher.kill('SIGKILL');
        await new Promise((resolve) => (launcher.exitCode !== null || launcher.signalCode ? resolve() : launcher.once('exit', resolve)));
        const [program] = programPids(desktop);
        assert.ok(program, 'the program runs on without its launcher');
        assert.equal(await listening(port), true, 'the service serves the running program');

        process.kill(program, programEnd);
        await waitFor('the program to end', () => programPids(desktop).length === 0, 30000);
        await waitFor('the service to stop listening', async () => !(await listening(port)), 10000);
        // The service closes its socket first and is gone a moment later.
        await waitFor('the service to end', () => servicePids(desktop).length === 0, 10000);
      } finally {
        for (const pid of [...programPids(desktop), ...servicePids(desktop)]) process.kill(pid, 'SIGKILL');
        await desktop.stop();
      }
    });
  }
});
