// The program's page commands through the real bridge: every command's
// answer, failures as plain strings, further windows where the page asks,
// a file handed to a new window, and a page that cannot be navigated away.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { Desktop, launchApp, settle, waitForPage } from './harness.mjs';
import { startProgram, until } from './shell-support.mjs';

const DIAGRAM = `<?xml version="1.0" encoding="UTF-8"?>
<bpmn:definitions xmlns:bpmn="http://www.omg.org/spec/BPMN/20100524/MODEL"
  xmlns:bpmndi="http://www.omg.org/spec/BPMN/20100524/DI" id="Definitions_h"
  targetNamespace="http://bpmn.io/schema/bpmn">
  <bpmn:process id="Process_h" isExecutable="false" />
  <bpmndi:BPMNDiagram id="Diagram_h">
    <bpmndi:BPMNPlane id="Plane_h" bpmnElement="Process_h" />
  </bpmndi:BPMNDiagram>
</bpmn:definitions>
`;

describe('page commands', () => {
  let program;
  let desktop;
  let app;
  let session;
  let mainHandle;

  before(async () => {
    program = await startProgram();
    ({ desktop, app, session, mainHandle } = program);
  });
  after(() => program?.stop());

  it('answers every program command, and fails with plain strings', async () => {
    const r = await session.executeAsync(`
      const ipc = window.__KIV_IPC__;
      const settled = (p) => p.then((value) => ({ value }), (error) => ({ type: typeof error, error }));
      return {
        label: ipc.label,
        args: await ipc.invoke('get_startup_args'),
        pending: await ipc.invoke('get_pending_file'),
        setFile: await ipc.invoke('set_window_file', { path: '/tmp/shown.kiv' }),
        clearFile: await ipc.invoke('set_window_file', {}),
        check: await settled(ipc.invoke('check_for_updates')),
        install: await settled(ipc.invoke('install_update')),
        unknown: await settled(ipc.invoke('get_pending_file ')),
        wrongType: await settled(ipc.invoke('open_new_window', { x: '100', y: 1 })),
        missing: await settled(ipc.invoke('open_file_in_new_window', { x: 1, y: 2 })),
        refused: await settled(ipc.invoke('plugin:dialog|confirm', {})),
      };`);
    assert.equal(r.ok, true, r.error);
    const v = r.value;
    assert.equal(v.label, 'main');
    assert.ok(v.args.length >= 1 && v.args.every((a) => typeof a === 'string'), JSON.stringify(v.args));
    assert.equal(v.pending, null);
    assert.equal(v.setFile, null);
    assert.equal(v.clearFile, null);
    // The update commands answer a version, null or a text; never an object.
    assert.ok('value' in v.check ? v.check.value === null || typeof v.check.value === 'string' : v.check.type === 'string');
    assert.equal(v.install.type, 'string');
    assert.deepEqual(v.unknown, { type: 'string', error: 'Command get_pending_file  not found' });
    assert.deepEqual(v.wrongType, {
      type: 'string',
      error: 'invalid args `x` for command `open_new_window`: invalid type: string "100", expected f64',
    });
    assert.deepEqual(v.missing, {
      type: 'string',
      error:
        'invalid args `path` for command `open_file_in_new_window`: command open_file_in_new_window missing required key path',
    });
    assert.deepEqual(v.refused, { type: 'string', error: 'Command plugin:dialog|confirm not allowed by ACL' });
    // No window came of the failed calls.
    assert.equal((await session.windowHandles()).length, 1);
  });

  it('opens a window at the position asked for, in physical pixels', async () => {
    const r = await session.executeAsync(`return await window.__KIV_IPC__.invoke('open_new_window', { x: 130.9, y: -0.5 });`);
    assert.deepEqual(r, { ok: true, value: null });
    const windows = await until('the new window', async () => {
      const all = await desktop.windows();
      return all.length === 2 && all;
    });
    assert.ok(windows.some((w) => w.x === 130 && w.y === 0 && w.width === 1280 && w.height === 800), JSON.stringify(windows));
  });

  it("hands a file to the new window's page, once", async () => {
    const file = join(desktop.home, 'hand off #ä.kiv');
    writeFileSync(file, DIAGRAM);
    const before = await session.windowHandles();
    const r = await session.executeAsync(
      `return await window.__KIV_IPC__.invoke('open_file_in_new_window', { path: arguments[0], x: 300, y: 200 });`,
      [file],
    );
    assert.deepEqual(r, { ok: true, value: null });
    const handle = await until('the third window', async () => (await session.windowHandles()).find((h) => !before.includes(h)));
    await session.switchToWindow(handle);
    try {
      await waitForPage(session);
      // Its page took the path at start-up and shows the file; nothing is left.
      await until('the file in the title', async () =>
        (await desktop.windows()).some((w) => w.title.includes('hand off #ä.kiv')),
      ).catch(async (e) => {
        throw new Error(`${e.message}: ${JSON.stringify(await desktop.windows())}\n${app.log.text.slice(-3000)}`);
      });
      const again = await session.executeAsync(
        `return [window.__KIV_IPC__.label, await window.__KIV_IPC__.invoke('get_pending_file')];`,
      );
      assert.deepEqual(again.value, ['window-w0000000000000001', null]);
    } finally {
      await session.switchToWindow(mainHandle);
    }
  });

  it('keeps its page when the main frame is sent elsewhere', async () => {
    await session.execute(`window.__stays = 42; location.href = 'https://example.org/';`);
    await settle(session);
    await session.execute(`const a = document.createElement('a'); a.href = 'https://example.org/link';
                           document.body.append(a); a.click(); window.open('https://example.org/popup');`);
    await settle(session);
    assert.deepEqual(await session.execute('return [window.__stays, location.href]'), [42, 'kiv://localhost/index.html']);
    assert.equal((await session.windowHandles()).length, 3);
  });

  it('carries small calls and large files quickly (measured)', async (t) => {
    const small = await session.executeAsync(`
      // The page's clock is coarse: time 100 runs of 10 calls each.
      const ipc = window.__KIV_IPC__;
      const runs = [];
      const first = performance.now();
      for (let run = 0; run < 100; run += 1) {
        const start = performance.now();
        for (let i = 0; i < 10; i += 1) await ipc.invoke('get_startup_args');
        runs.push((performance.now() - start) / 10);
      }
      const mean = (performance.now() - first) / 1000;
      runs.sort((a, b) => a - b);
      return { median: (runs[49] + runs[50]) / 2, mean };`);
    assert.equal(small.ok, true, small.error);

    const path = join(desktop.home, 'large.kiv');
    const big = await session.executeAsync(
      `const ipc = window.__KIV_IPC__;
       const body = new Uint8Array(5 * 1024 * 1024);
       for (let i = 0; i < body.length; i += 1) body[i] = (i * 7 + 3) & 0xff;
       let start = performance.now();
       await ipc.invoke('plugin:fs|write_text_file', {}, { body, headers: { path: arguments[0] } });
       const write = performance.now() - start;
       start = performance.now();
       const back = await ipc.invoke('plugin:fs|read_text_file', { path: arguments[0] });
       const read = performance.now() - start;
       let same = back.length === body.length;
       for (let i = 0; same && i < body.length; i += 1) same = back[i] === body[i];
       return { write, read, same };`,
      [path],
    );
    assert.equal(big.ok, true, big.error);
    assert.equal(big.value.same, true);
    const onDisk = readFileSync(path);
    assert.equal(onDisk.length, 5 * 1024 * 1024);
    assert.equal(onDisk[12345], (12345 * 7 + 3) & 0xff);
    t.diagnostic(
      `round trip: small call median ${small.value.median.toFixed(3)} ms (mean of 1000: ${small.value.mean.toFixed(3)} ms); 5 MB write ${big.value.write.toFixed(1)} ms, read ${big.value.read.toFixed(1)} ms`,
    );
  });
});

describe('process arguments', () => {
  it('reach the page as given, and a file named among them is not opened', async () => {
    const desktop = await Desktop.start();
    const file = join(desktop.home, 'given.kiv');
    writeFileSync(file, DIAGRAM);
    const app = await launchApp({ desktop, args: ['--class=kiv-args', file, 'ä b'] });
    try {
      await waitForPage(app.session);
      const r = await app.session.executeAsync(`
        const ipc = window.__KIV_IPC__;
        return [await ipc.invoke('get_startup_args'), await ipc.invoke('get_pending_file')];`);
      assert.equal(r.ok, true, r.error);
      const [args, pending] = r.value;
      // GTK's own options too: nothing is filtered.
      assert.deepEqual(args.slice(1), ['--class=kiv-args', file, 'ä b']);
      assert.equal(pending, null);
      assert.ok(!(await desktop.windows()).some((w) => w.title.includes('given.kiv')));
    } finally {
      await app.close();
      await desktop.stop();
    }
  });
});
