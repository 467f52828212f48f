// Helpers of the shell's end-to-end tests.
import { setTimeout as sleep } from 'node:timers/promises';

import { Desktop, launchApp, waitForPage } from './harness.mjs';

// Polls `check` until it answers something truthy, which it then answers.
export async function until(what, check, timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check().catch(() => undefined);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

// A desktop of its own with the program started on it, its page loaded.
export async function startProgram(makeEnv = () => ({})) {
  const desktop = await Desktop.start();
  const app = await launchApp({ desktop, env: makeEnv(desktop) });
  await waitForPage(app.session);
  const mainHandle = await app.session.currentWindow();
  return {
    desktop,
    app,
    session: app.session,
    mainHandle,
    async stop() {
      await app.close();
      await desktop.stop();
    },
  };
}
