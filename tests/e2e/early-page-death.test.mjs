// A window's page that dies again right after its web process was started
// anew, at several delays after that start, while another window is open.
// Where the new process has finished its start-up handshake with the
// webview engine, the other window and its page live on and the
// twice-stopped window closes. A process that dies before that handshake
// makes the engine end the whole program, which nothing outside the engine
// can prevent; even then the window records are written.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, describe, it } from 'node:test';

import { binary, Desktop, pressKeysAt, ScriptedDialogs, waitFor } from './harness.mjs';
import { alive, webProcesses } from './program-processes.mjs';

const ENGINE_END = /readPIDFromPeer: Unexpected short read from PID socket/;
const DELAYS_MS = [0, 50, 150, 300, 600];

// Kills the first web process that was not there before, `delay` ms after it
// appears.
async function killNextWebProcess(desktop, known, delay) {
  const deadline = Date.now() + 30000;
  for (;;) {
    const fresh = webProcesses(desktop).filter((pid) => !known.includes(pid));
    if (fresh.length > 0) {
      if (delay > 0) await sleep(delay);
      for (const pid of fresh) {
        try {
          process.kill(pid, 'SIGKILL');
        } catch {
          // ended meanwhile
        }
      }
      return;
    }
    assert.ok(Date.now() < deadline, 'a new web process starts');
    await new Promise((resolve) => setImmediate(resolve));
  }
}

describe('a page killed right after its web process was started again', () => {
  const outcomes = [];
  // What each delay came to on this machine.
  after(() => console.log(outcomes.join('\n')));
  for (const delay of DELAYS_MS) {
    it(`${delay} ms after the start: the other window lives on, or the engine ended the program after the records were written`, async () => {
      const desktop = await Desktop.start();
      const dialogs = new ScriptedDialogs(join(desktop.root, 'dialogs'));
      const program = spawn(binary, [], { env: desktop.env({ KIV_TEST_DIALOGS: dialogs.folder, G_MESSAGES_DEBUG: 'kiv-strovo' }), stdio: ['ignore', 'pipe', 'pipe'] });
      let log = '';
      program.stdout.on('data', (d) => (log += d));
      program.stderr.on('data', (d) => (log += d));
      let exit = null;
      program.once('exit', (code, signal) => (exit = { code, signal }));
      try {
        await waitFor('the first page', () => /window main ready/.test(log), 60000);
        const [first] = webProcesses(desktop);
        pressKeysAt(desktop, 600, 400, 'ctrl+n');
        // The second window's page has started: its process is long past
        // its start-up.
        await waitFor('the second page', () => /window window-w0000000000000000 ready/.test(log), 60000);
        const second = webProcesses(desktop).find((pid) => pid !== first);
        assert.ok(second, 'a web process per window');

        // Both stops are told; the second closes the window.
        dialogs.answer(true, true);
        process.kill(second, 'SIGKILL');
        await killNextWebProcess(desktop, [first, second], delay);

        const ended = await waitFor(
          'the end of the program or of the second window',
          async () => (exit ? 'program' : (await desktop.windows()).length === 1 ? 'window' : null),
          30000,
        );
        outcomes.push(`${delay} ms: ${ended === 'program' ? `the engine ended the program (${exit.signal ?? exit.code})` : 'the other window lived on'}`);
        if (ended === 'program') {
          assert.match(log, ENGINE_END);
          assert.ok(existsSync(join(desktop.root, 'config', 'app.kivstrovo.desktop', '.window-state.json')), 'window records written');
        } else {
          assert.deepEqual((await desktop.windows()).map((w) => w.title), ['KIV Strovo 0.4.6']);
          assert.ok(alive(first), 'the first window keeps its page, and with it its changes');
          assert.doesNotMatch(log, ENGINE_END);
        }
      } finally {
        program.kill('SIGKILL');
        await desktop.stop();
      }
    });
  }
});
