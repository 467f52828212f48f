// Helpers of the shell's end-to-end tests.
import { setTimeout as sleep } from 'node:timers/promises';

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
