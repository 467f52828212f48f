// The shell's services for the page in the real program: menu commands to
// the window with the focus, the close request held by the page, the file
// service and its scope, links for the opener, and dialogs answered from a
// script (KIV_TEST_DIALOGS). Keys are pressed through the X server, as a
// user presses them, so that the windows' menu accelerators see them.
import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { oneTaskDiagram, pressKeysAt as pressAt, ScriptedDialogs, settle, waitForPage, waitForStartUp } from './harness.mjs';
import { startProgram, until } from './shell-support.mjs';

// Opens with unsaved changes: its task has no step-type entry yet.
const DIRTY_DIAGRAM = oneTaskDiagram('Check');

// Records the page's deliveries of `event` for its own window in window.__seen.
const SUBSCRIBE = `
  window.__seen = window.__seen || [];
  const ipc = window.__KIV_IPC__;
  const id = ipc.transformCallback((e) => window.__seen.push(e.event + '=' + JSON.stringify(e.payload)));
  return await ipc.invoke('plugin:event|listen', { event: arguments[0], target: { kind: 'WebviewWindow', label: ipc.label }, handler: id });`;

describe('page services', () => {
  let desktop;
  let session;
  let mainHandle;
  let dialogs;
  let openerLog;

  // Waits for the next dialog after the first `count` and cancels it.
  async function cancelDialog(count) {
    await until('a dialog', async () => dialogs.shown().length > count);
    dialogs.answer(null);
    await until('the answer taken', async () => dialogs.pending() === 0);
  }
  // Opens a further window from the main page and switches the session to it.
  async function openWindow(command, args) {
    await session.switchToWindow(mainHandle);
    const handles = await session.windowHandles();
    const r = await session.executeAsync(`return await window.__KIV_IPC__.invoke(arguments[0], arguments[1]);`, [command, args]);
    assert.deepEqual(r, { ok: true, value: null });
    const handle = await until('the new window', async () => (await session.windowHandles()).find((h) => !handles.includes(h)));
    await session.switchToWindow(handle);
    await waitForPage(session);
    return handle;
  }

  let program;
  before(async () => {
    program = await startProgram((d) => {
      dialogs = new ScriptedDialogs(join(d.root, 'dialogs'));
      openerLog = join(d.root, 'opened.txt');
      return { KIV_TEST_DIALOGS: dialogs.folder, KIV_TEST_OPENER_LOG: openerLog };
    });
    ({ desktop, session, mainHandle } = program);
  });
  after(() => program?.stop());

  it('sends a menu command only to the page of the window with the focus', async () => {
    // Each page's own Save flow asks where to save; each question is cancelled.
    await waitForStartUp(session, { closeGuide: false });
    await session.executeAsync(SUBSCRIBE, ['menu:file-save']);
    const second = await openWindow('open_new_window', { x: 700, y: 250 });
    await waitForStartUp(session, { closeGuide: false });
    await session.executeAsync(SUBSCRIBE, ['menu:file-save']);

    let shown = dialogs.shown().length;
    pressAt(desktop, 900, 500, 'ctrl+s');
    await until('the save in the second window', async () => (await session.execute('return window.__seen')).length === 1);
    await cancelDialog(shown);
    await session.switchToWindow(mainHandle);
    assert.deepEqual(await session.execute('return window.__seen'), []);

    shown = dialogs.shown().length;
    pressAt(desktop, 100, 500, 'ctrl+s');
    await until('the save in main', async () => (await session.execute('return window.__seen')).length === 1);
    await cancelDialog(shown);
    assert.deepEqual(await session.execute('return window.__seen'), ['menu:file-save=""']);
    await session.switchToWindow(second);
    assert.deepEqual(await session.execute('return window.__seen'), ['menu:file-save=""']);
  });

  it('leaves a close to the page, which keeps its window until it closes it', async () => {
    const file = join(desktop.home, 'unsaved.kiv');
    writeFileSync(file, DIRTY_DIAGRAM);
    const asked = dialogs.shown().length;
    await openWindow('open_file_in_new_window', { path: file, x: 300, y: 120 });
    // The page leaves closes to the shell until its start-up is through.
    await waitForStartUp(session, { closeGuide: false });
    const count = (await desktop.windows()).length;

    pressAt(desktop, 500, 500, 'ctrl+w');
    const question = await until('the unsaved-changes question', async () => dialogs.shown()[asked]);
    assert.equal(question.dialog, 'message');
    assert.deepEqual(question.buttons, ['Save', "Don't Save"]);
    await settle(session);
    assert.equal((await desktop.windows()).length, count);

    dialogs.answer(false);
    await until('the window to close', async () => (await desktop.windows()).length === count - 1);
    await session.switchToWindow(mainHandle);
  });

  it("refuses a page's window calls on another window, which stays as it was", async () => {
    const file = join(desktop.home, 'other unsaved.kiv');
    writeFileSync(file, DIRTY_DIAGRAM);
    await openWindow('open_file_in_new_window', { path: file, x: 260, y: 90 });
    await waitForStartUp(session, { closeGuide: false });
    const label = await session.execute('return window.__KIV_IPC__.label');
    const before = await desktop.windows();
    const otherTitle = before.find((w) => w.title.includes('other unsaved.kiv'))?.title;
    assert.ok(otherTitle, JSON.stringify(before));

    await session.switchToWindow(mainHandle);
    const r = await session.executeAsync(
      `const [label] = arguments;
       const ipc = window.__KIV_IPC__;
       const out = [];
       for (const command of ['destroy', 'set_title', 'outer_position']) {
         out.push(await ipc.invoke('plugin:window|' + command, { label, value: 'forged' }).then(() => 'done', (e) => e));
       }
       return out;`,
      [label],
    );
    assert.equal(r.ok, true, r.error);
    assert.deepEqual(
      r.value,
      ['destroy', 'set_title', 'outer_position'].map(
        (command) => `${command} refused: the page of window main may act only on its own window, not on ${label}`,
      ),
    );
    await settle(session);
    const after = await desktop.windows();
    assert.equal(after.length, before.length);
    assert.ok(after.some((w) => w.title === otherTitle), JSON.stringify(after));

    // The other window's own page still closes it.
    const handles = await session.windowHandles();
    for (const handle of handles) {
      await session.switchToWindow(handle);
      if ((await session.execute('return window.__KIV_IPC__.label')) !== label) continue;
      // The destroy may end the window before the driver has this script's
      // result, which it then cannot read; the wait below checks the close.
      await session
        .execute('window.__KIV_IPC__.invoke("plugin:window|destroy", { label: window.__KIV_IPC__.label });')
        .catch((error) => assert.match(error.message, /Could not parse script result|no such window/));
    }
    await until('the other window to close', async () => (await desktop.windows()).length === before.length - 1);
    await session.switchToWindow(mainHandle);
  });

  it('writes and reads text at exact paths within its scope only', async () => {
    await session.switchToWindow(mainHandle);
    const text = '<x name="Größe ✓">\u2028€</x>';
    const path = join(desktop.home, 'a b#ä.kiv');
    const outside = join(desktop.root, 'outside.kiv');
    const r = await session.executeAsync(
      `const [path, outside, text] = arguments;
       const ipc = window.__KIV_IPC__;
       await ipc.invoke('plugin:fs|write_text_file', {}, { body: new TextEncoder().encode(text), headers: { path } });
       const back = new TextDecoder('utf-8').decode(await ipc.invoke('plugin:fs|read_text_file', { path }));
       const refused = await ipc
         .invoke('plugin:fs|write_text_file', {}, { body: new Uint8Array([1]), headers: { path: outside } })
         .catch((e) => [typeof e, e]);
       return { back, refused };`,
      [path, outside, text],
    );
    assert.equal(r.ok, true, r.error);
    assert.equal(r.value.back, text);
    assert.deepEqual(readFileSync(path), Buffer.from(text, 'utf8'));
    assert.deepEqual(r.value.refused, ['string', `forbidden path: ${outside}`]);
    assert.equal(existsSync(outside), false);
  });

  it('never writes over a program, and writes no file that may run', async () => {
    await session.switchToWindow(mainHandle);
    mkdirSync(join(desktop.home, 'bin'), { recursive: true });
    const tool = join(desktop.home, 'bin', 'tool.sh');
    writeFileSync(tool, '#!/bin/sh\necho mine\n');
    chmodSync(tool, 0o755);
    const made = join(desktop.home, 'bin', 'made');
    const r = await session.executeAsync(
      `const [tool, made] = arguments;
       const ipc = window.__KIV_IPC__;
       const write = (path) => ipc.invoke('plugin:fs|write_text_file', {}, {
         body: new TextEncoder().encode('#!/bin/sh\\necho page\\n'), headers: { path } }).then(() => 'written', (e) => e);
       return [await write(tool), await write(made)];`,
      [tool, made],
    );
    assert.equal(r.ok, true, r.error);
    assert.deepEqual(r.value, [
      `cannot write ${tool}: the file is a program (mode 0755 lets it run), and a save never replaces one`,
      'written',
    ]);
    assert.equal(readFileSync(tool, 'utf8'), '#!/bin/sh\necho mine\n');
    assert.equal(statSync(tool).mode & 0o7777, 0o755);
    assert.equal(statSync(made).mode & 0o111, 0);
  });

  it("opens only the plain form of an address the page's own script asks for", async () => {
    await session.switchToWindow(mainHandle);
    const r = await session.executeAsync(
      `const ipc = window.__KIV_IPC__;
       const out = [];
       for (const url of ['mailto:?attach=/root/.ssh/id_rsa', 'mailto:a@x.example?subject=Hi&attach=%2Fetc%2Fpasswd',
                          'https://x.example/\\nkiv-strovo-CRITICAL **: forged', 'https://']) {
         out.push(await ipc.invoke('plugin:opener|open_url', { url }).then(() => 'opened', (e) => e));
       }
       return out;`,
    );
    assert.equal(r.ok, true, r.error);
    assert.deepEqual(r.value, [
      'opened',
      'opened',
      'cannot open url https://x.example/\\nkiv-strovo-CRITICAL **: forged: it holds a control character',
      'cannot open url https://: it names no host',
    ]);
    await until('the opened addresses', async () => existsSync(openerLog) && readFileSync(openerLog, 'utf8').includes('subject'));
    assert.deepEqual(readFileSync(openerLog, 'utf8').split('\n').filter(Boolean).slice(-2), ['mailto:', 'mailto:a@x.example?subject=Hi']);
    rmSync(openerLog);
  });

  it("keeps a page's text on its own line in the program's log", async () => {
    await session.switchToWindow(mainHandle);
    const forged = 'kiv-strovo-CRITICAL **: 12:00:00.000: forged';
    const r = await session.executeAsync(
      `return await window.__KIV_IPC__.invoke('plugin:fs|write_text_file', {}, {
         body: new Uint8Array([1]), headers: { ['x\\n' + arguments[0]]: 5 } }).catch((e) => e);`,
      [forged],
    );
    assert.equal(r.ok, true, r.error);
    assert.equal(r.value, `malformed call: header x\n${forged} is not text`);
    const line = await program.app.log.waitForLine(/posted a malformed call/);
    assert.ok(line.line.includes(`header x\\n${forged} is not text`), line.line);
    assert.ok(!program.app.log.lines().some((l) => l.startsWith(forged)), program.app.log.text.slice(-2000));
  });

  it('hands links for a new browsing context to the opener, and no others', async () => {
    await session.switchToWindow(mainHandle);
    await session.execute(`
      for (const [id, href, target] of [['blank', 'https://x.example/docs?q=1', '_blank'],
                                        ['ftp', 'ftp://x.example/file', '_blank'],
                                        ['plain', 'https://x.example/plain', '']]) {
        const a = document.createElement('a');
        a.id = id; a.href = href; a.target = target; a.textContent = id;
        a.style.cssText = 'position:fixed;left:10px;top:' + (10 + 30 * document.querySelectorAll('a[id]').length) + 'px;z-index:99999;font-size:20px;background:#fff';
        document.body.append(a);
      }`);
    const element = await session.findElement('#blank');
    await session.command('POST', `/element/${element}/click`, {});
    await session.execute(`
      document.getElementById('blank').dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, altKey: true }));
      document.getElementById('ftp').click();
      document.getElementById('plain').click();`);
    await until('the opened address', async () => existsSync(openerLog));
    await settle(session);
    assert.deepEqual(readFileSync(openerLog, 'utf8').split('\n').filter(Boolean), ['https://x.example/docs?q=1']);
    assert.equal(await session.execute('return location.href'), 'kiv://localhost/index.html');
  });

  it('shows dialogs as asked and admits a picked file', async () => {
    await session.switchToWindow(mainHandle);
    const picked = join(desktop.root, 'picked elsewhere.kiv');
    writeFileSync(picked, 'picked');
    const before = dialogs.shown().length;
    dialogs.answer(picked, null);
    const r = await session.executeAsync(
      `const ipc = window.__KIV_IPC__;
       const path = await ipc.invoke('plugin:dialog|open', { options: { title: 'Open Diagram', multiple: false, directory: false,
         filters: [{ name: 'KIV Strovo', extensions: ['kiv'] }, { name: 'BPMN', extensions: ['bpmn'] }, { name: 'All Files', extensions: ['*'] }] } });
       const text = new TextDecoder().decode(await ipc.invoke('plugin:fs|read_text_file', { path }));
       const dismissed = await ipc.invoke('plugin:dialog|ask', { message: 'Delete "a"?', title: 'Delete Kind', kind: 'warning' });
       return { path, text, dismissed };`,
    );
    assert.equal(r.ok, true, r.error);
    assert.deepEqual(r.value, { path: picked, text: 'picked', dismissed: null });
    assert.deepEqual(dialogs.shown().slice(before), [
      {
        dialog: 'open',
        title: 'Open Diagram',
        filters: [
          { name: 'KIV Strovo', extensions: ['kiv'] },
          { name: 'BPMN', extensions: ['bpmn'] },
          { name: 'All Files', extensions: ['*'] },
        ],
        defaultPath: null,
      },
      { dialog: 'message', message: 'Delete "a"?', title: 'Delete Kind', kind: 'warning', buttons: ['Yes', 'No'] },
    ]);
  });
});
