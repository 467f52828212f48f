// A web process killed right after the engine started it: a window's
// replacement page (its page had stopped a moment before) and a new
// window's first page, each killed before and once the process sent the
// engine its process id. The engine reads that id from a socket whose
// number is the process's last argument, and the process closes its end
// once the id is sent: a process that dies before makes the engine end the
// whole program ("readPIDFromPeer"), which nothing outside the engine can
// prevent, and even then the window records are written. Once the id is
// sent, the program lives on: the other window keeps its page, and the
// stopped page is handled as any other (told, loaded again, or its window
// closed when it stopped twice).
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, readlinkSync } from 'node:fs';
import { join } from 'node:path';
import { after, describe, it } from 'node:test';

import { binary, Desktop, pressKeysAt, ScriptedDialogs, waitFor } from './harness.mjs';
import { alive, webProcesses } from './program-processes.mjs';

const ENGINE_END = /readPIDFromPeer: Unexpected short read from PID socket/;

// The process's end of the socket that carries its id to the engine, as
// the kernel names it ("socket:[inode]"), or null once it is closed.
function idSocket(pid) {
  try {
    const argv = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').filter(Boolean);
    return readlinkSync(`/proc/${pid}/fd/${argv.at(-1)}`);
  } catch {
    return null;
  }
}

// The first web process that was not there before, as soon as it runs the
// engine's program, with the socket it started with.
async function nextWebProcess(desktop, known) {
  return waitFor('a new web process', () => {
    const pid = webProcesses(desktop).find((candidate) => !known.includes(candidate));
    return pid && { pid, socket: idSocket(pid) };
  });
}

const idSent = ({ pid, socket }) => socket === null || !socket.startsWith('socket:') || idSocket(pid) !== socket;

// Kills the process at `moment`; answers whether it had sent its id then,
// and how long after it was first seen running the kill came.
async function killAt(victim, moment) {
  const seen = Date.now();
  if (moment === 'once it sent its id') {
    await waitFor('the web process to send its id', () => idSent(victim) || !alive(victim.pid));
  }
  const sent = idSent(victim);
  try {
    process.kill(victim.pid, 'SIGKILL');
  } catch {
    // ended meanwhile
  }
  return { sent, afterMs: Date.now() - seen };
}

const SCENARIOS = [
  {
    what: "a window's replacement page",
    // Both stops are told; the second closes the window.
    answers: [true, true],
    async start(desktop, log, first) {
      pressKeysAt(desktop, 600, 400, 'ctrl+n');
      // The second window's page has started: its process is long past its start-up.
      await waitFor('the second page', () => /window window-w0000000000000000 ready/.test(log()));
      const second = webProcesses(desktop).find((pid) => pid !== first);
      assert.ok(second, 'a web process per window');
      process.kill(second, 'SIGKILL');
      return [first, second];
    },
    // The twice-stopped window closes; the first stays.
    windowsAfter: 1,
  },
  {
    what: "a new window's first page",
    // Told once; the page is loaded again.
    answers: [true],
    async start(desktop) {
      const known = webProcesses(desktop);
      pressKeysAt(desktop, 600, 400, 'ctrl+n');
      return known;
    },
    windowsAfter: 2,
  },
];
const MOMENTS = ['before it sent its id', 'once it sent its id'];

describe('a web process killed right after the engine started it', () => {
  const outcomes = [];
  // What each case came to on this machine.
  after(() => console.log(outcomes.join('\n')));
  for (const scenario of SCENARIOS) {
    for (const moment of MOMENTS) {
      it(`${scenario.what}, killed ${moment}`, async () => {
        const desktop = await Desktop.start();
        const dialogs = new ScriptedDialogs(join(desktop.root, 'dialogs'));
        const program = spawn(binary, [], { env: desktop.env({ KIV_TEST_DIALOGS: dialogs.folder, G_MESSAGES_DEBUG: 'kiv-strovo' }), stdio: ['ignore', 'pipe', 'pipe'] });
        let text = '';
        program.stdout.on('data', (d) => (text += d));
        program.stderr.on('data', (d) => (text += d));
        const log = () => text;
        let exit = null;
        program.once('exit', (code, signal) => (exit = { code, signal }));
        try {
          await waitFor('the first page', () => /window main ready/.test(text));
          const [first] = webProcesses(desktop);
          dialogs.answer(...scenario.answers);
          const known = await scenario.start(desktop, log, first);
          const victim = await nextWebProcess(desktop, known);
          const { sent, afterMs } = await killAt(victim, moment);
          const stops = scenario.answers.length;
          const ended = await waitFor(
            'the end of the program, or the stop handled',
            async () =>
              exit ? 'program' : dialogs.shown().length >= stops && (await desktop.windows()).length === scenario.windowsAfter ? 'handled' : null,
          );
          outcomes.push(
            `${scenario.what}, killed ${moment} (${afterMs} ms after it was first seen running; id ${sent ? 'sent' : 'not sent'}): ` +
              (ended === 'program' ? `the engine ended the program (${exit.signal ?? exit.code})` : 'the program lived on'),
          );
          if (ended === 'program') {
            // Only the engine ends the program, and only for a process that had not sent its id.
            assert.equal(sent, false, 'the program ended although the web process had sent its id');
            // The exit may be reported before the last of its output is read.
            await waitFor('the engine\'s reason in what the program printed', () => ENGINE_END.test(text));
            assert.ok(existsSync(join(desktop.root, 'config', 'app.kivstrovo.desktop', '.window-state.json')), 'window records written');
          } else {
            assert.ok(alive(first), 'the first window keeps its page, and with it its changes');
            assert.doesNotMatch(text, ENGINE_END);
            assert.deepEqual(dialogs.shown().map((d) => d.title), Array(stops).fill('Page Stopped'));
          }
        } finally {
          program.kill('SIGKILL');
          await desktop.stop();
        }
      });
    }
  }
});
