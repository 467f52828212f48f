// Helpers of the shell's end-to-end tests.
import { Desktop, launchApp, waitFor, waitForPage } from './harness.mjs';

// Polls `check` until it answers something truthy, which it then answers.
export function until(what, check, timeoutMs) {
  return waitFor(what, check, timeoutMs);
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
