// Damaged window records in the real program: a record far larger than any
// screen, sizes at and past the signed range, and a file of 100 MB. The
// first new window (Ctrl+N) of each session opens at a size that fits the
// monitor, its page runs, and what is written at exit is sane.
import assert from 'node:assert/strict';
import { createWriteStream, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { Desktop, launchApp, pressKeysAt, settle, waitFor, waitForStartUp } from './harness.mjs';

const SCREEN = { width: 1920, height: 1080 };
const MINIMUM = { width: 800, height: 500 };
const FIRST_NEW = 'window-w0000000000000000';

const record = (width, height, x = 0, y = 0) => ({
  width, height, x, y, prev_x: 0, prev_y: 0, maximized: false, visible: true, decorated: true, fullscreen: false,
});

// 750,001 records (about 100 MB), the first new window's among them.
async function writeHugeFile(file) {
  const out = createWriteStream(file);
  const write = (text) => (out.write(text) ? undefined : new Promise((resolve) => out.once('drain', resolve)));
  await write(`{"${FIRST_NEW}":${JSON.stringify(record(900, 700, 40, 40))}`);
  const filler = JSON.stringify(record(1280, 800, 30, 30));
  for (let i = 1; i <= 750000; i++) await write(`,"window-x${String(i).padStart(16, '0')}":${filler}`);
  await write('}');
  await new Promise((resolve, reject) => out.end((error) => (error ? reject(error) : resolve())));
}

describe('window records', () => {
  let desktop;
  let recordsFile;
  before(async () => {
    desktop = await Desktop.start();
    recordsFile = join(desktop.root, 'config', 'app.kivstrovo.desktop', '.window-state.json');
  });
  after(() => desktop?.stop());

  const cases = [
    { name: 'larger than the screen', write: () => ({ [FIRST_NEW]: record(100000, 100000) }), size: SCREEN },
    { name: 'the unsigned maximum', write: () => ({ [FIRST_NEW]: record(4294967295, 4294967295, 100, 50) }),
      size: SCREEN },
    { name: 'past the signed range', write: () => ({ [FIRST_NEW]: record(3000000000, 3000000000) }), size: SCREEN },
    // Refused whole, as a malformed file is: the record inside is not applied.
    { name: 'a file of 100 MB', write: writeHugeFile, size: { width: 1280, height: 800 } },
  ];
  for (const c of cases) {
    it(`${c.name}: the first new window fits the screen and its page runs; the records written are sane`, async () => {
      mkdirSync(join(desktop.root, 'config', 'app.kivstrovo.desktop'), { recursive: true });
      const records = await c.write(recordsFile);
      if (records) writeFileSync(recordsFile, JSON.stringify(records));

      const app = await launchApp({ desktop });
      try {
        const { session } = app;
        await waitForStartUp(session);
        const mainHandle = await session.currentWindow();
        const [main] = await desktop.windows();
        pressKeysAt(desktop, main.x + 400, main.y + 300, 'ctrl+n');
        const handle = await waitFor('the new window', async () =>
          (await session.windowHandles()).find((h) => h !== mainHandle), 20000);
        await session.switchToWindow(handle);
        await waitForStartUp(session);
        assert.equal(await session.execute('return window.__KIV_IPC__.label'), FIRST_NEW);
        const title = 'window under test';
        await session.executeAsync('await window.__KIV_IPC__.invoke("plugin:window|set_title", arguments[0])',
          [{ label: FIRST_NEW, value: title }]);
        const opened = await waitFor('the retitled window', async () =>
          (await desktop.windows()).find((w) => w.title === title));
        assert.deepEqual({ width: opened.width, height: opened.height }, c.size, JSON.stringify(opened));

        // A web process that cannot draw the window ends when it first draws
        // at that size.
        await settle(session);
        assert.equal(await session.execute('return window.__KIV_IPC__.label'), FIRST_NEW);
        assert.deepEqual(app.log.lines().filter((line) => / stopped \(/.test(line)), []);

        // Ctrl+W on each window: the last one's close ends the program, which writes the records.
        const newest = (await desktop.windows()).find((w) => w.title === title);
        pressKeysAt(desktop, newest.x + newest.width - 20, newest.y + newest.height - 20, 'ctrl+w');
        await waitFor('one window', async () => (await desktop.windows()).length === 1);
        const [last] = await desktop.windows();
        pressKeysAt(desktop, last.x + 400, last.y + 300, 'ctrl+w');
        await waitFor('no window', async () => (await desktop.windows()).length === 0);
      } finally {
        await app.close();
      }

      const written = readFileSync(recordsFile, 'utf8');
      assert.ok(written.length < 4096, `${written.length} bytes written`);
      const saved = JSON.parse(written);
      for (const label of ['main', FIRST_NEW]) {
        const r = saved[label];
        assert.ok(r, `${label} in ${written}`);
        assert.ok(r.width >= MINIMUM.width && r.width <= SCREEN.width, `${label}: ${JSON.stringify(r)}`);
        assert.ok(r.height >= MINIMUM.height && r.height <= SCREEN.height, `${label}: ${JSON.stringify(r)}`);
      }
      assert.deepEqual([saved[FIRST_NEW].width, saved[FIRST_NEW].height], [c.size.width, c.size.height]);
    });
  }
});
