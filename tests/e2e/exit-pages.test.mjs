// The program ends its pages' web processes itself when it ends, with
// compositing on and off, whether its last window closes or it is asked to
// end: none is left to run its own exit after the program is gone (where
// the graphics libraries' exit handlers can abort), and nothing aborts.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { describe, it } from 'node:test';

import { binary, descendantsOf, Desktop, pressKeysAt, waitFor } from './harness.mjs';
import { alive, comm } from './program-processes.mjs';

describe('the end of the program', () => {
  for (const compositing of [false, true]) {
    for (const end of ['the last window closes', 'SIGTERM']) {
      it(`leaves no web process behind, compositing ${compositing ? 'on' : 'off'}, when ${end}`, async () => {
        const desktop = await Desktop.start();
        const env = desktop.env({ G_MESSAGES_DEBUG: 'kiv-strovo' });
        if (compositing) delete env.WEBKIT_DISABLE_COMPOSITING_MODE;
        const program = spawn(binary, [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
        let log = '';
        program.stdout.on('data', (d) => (log += d));
        program.stderr.on('data', (d) => (log += d));
        const exited = new Promise((resolve) => program.once('exit', (code, signal) => resolve({ code, signal })));
        // The exit may be reported before the last of its output is read;
        // 'close' comes once every holder of its output has closed it.
        let outputClosed = false;
        program.once('close', () => (outputClosed = true));
        try {
          await waitFor('the page to start', () => /window main ready/.test(log), 60000);
          const pages = descendantsOf(program.pid).filter((pid) => comm(pid) === 'WebKitWebProces');
          assert.ok(pages.length > 0, 'the program has a web process');

          if (end === 'SIGTERM') program.kill('SIGTERM');
          else pressKeysAt(desktop, 600, 400, 'ctrl+w');
          assert.deepEqual(await exited, { code: 0, signal: null }, `the program's end; what it printed:\n${log}`);
          assert.deepEqual(pages.filter(alive), [], 'web processes still running when the program had ended');
          await waitFor('the end of the program\'s output', () => outputClosed);
          assert.doesNotMatch(log, /Assertion|abort|core dumped/i);
        } finally {
          program.kill('SIGKILL');
          await desktop.stop();
        }
      });
    }
  }
});
