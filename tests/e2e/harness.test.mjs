// The harness's own helpers, on which the verdicts of the end-to-end tests
// rest: a window listing read from a cut-off output lists too few windows.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { run } from './harness.mjs';

// Many at once, so that some children's exits reach this process before the
// last of their output does.
const AT_ONCE = 25;
const ROUNDS = 4;

async function everyTime(attempt) {
  for (let round = 0; round < ROUNDS; round++) await Promise.all(Array.from({ length: AT_ONCE }, attempt));
}

describe('run()', () => {
  const outputs = [
    { name: 'a line', bytes: 2000 },
    { name: 'more than a pipe holds', bytes: 200000 },
  ];
  for (const { name, bytes } of outputs) {
    it(`answers all that a command printed: ${name}`, async () => {
      await everyTime(async () => {
        const out = await run('head', ['-c', String(bytes), '/dev/zero']);
        assert.equal(out.length, bytes);
      });
    });
  }

  it('rejects a failed command with all it wrote to its error output', async () => {
    const said = 'X Error of failed request:  BadWindow (invalid Window parameter)';
    await everyTime(async () => {
      await assert.rejects(run('sh', ['-c', `printf %s "${said}" >&2; exit 3`]), (error) => {
        assert.equal(error.message, `sh exited 3: ${said}`);
        return true;
      });
    });
  });
});
