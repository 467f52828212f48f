// Builds a test page with its own Vite configuration, serves it on loopback
// and opens it in the webview engine's small browser under an X server of
// its own, or on `desktop` when given; `run({ session, baseUrl })` does the
// rest. Everything started is stopped and the built folder removed,
// whatever `run` does.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { launchEngine, serveFolder } from '../../tests/e2e/harness.mjs';

export async function withEnginePage(viteConfigFile, run, { desktop } = {}) {
  const outDir = mkdtempSync(join(tmpdir(), 'kiv-engine-page-'));
  let server;
  let engine;
  try {
    const { build } = await import('vite');
    await build({ configFile: viteConfigFile, build: { outDir } });
    server = await serveFolder(outDir);
    engine = await launchEngine({ desktop });
    return await run({ session: engine.session, baseUrl: `http://127.0.0.1:${server.address().port}` });
  } finally {
    await engine?.close();
    server?.close();
    rmSync(outDir, { recursive: true, force: true });
  }
}
