// The window frame in the real program: Save As to an awkward path, Open
// here or in a new window, the close guard, one save per key press, and a
// reference diagram kept whole through open, edit and save. Native dialogs
// are answered from a script (KIV_TEST_DIALOGS).
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';

import {
  Desktop,
  launchApp,
  oneTaskDiagram,
  pressKeysAt,
  ScriptedDialogs,
  settle,
  waitFor,
  waitForPage,
  waitForStartUp,
} from './harness.mjs';

const REFERENCE = new URL('../../web/editor/test-fixtures/bpmn/', import.meta.url);
const LARGEST_REFERENCE = 'C.8.0.bpmn';
const CONTROL = '\uE009';
const SHIFT = '\uE008';

// A diagram whose task has no step-type entry yet: it opens with unsaved changes.
const TASK_DIAGRAM = oneTaskDiagram('Größe ✓ prüfen');

const keys = (...pressed) => [
  ...pressed.map((value) => ({ type: 'keyDown', value })),
  ...pressed.reverse().map((value) => ({ type: 'keyUp', value })),
];

async function press(session, ...pressed) {
  await session.keys(keys(...pressed));
  await session.releaseActions();
}

const status = (session) =>
  session.execute(
    'return [document.querySelector(".status-path")?.textContent, document.querySelector(".status-indicator")?.textContent]',
  );

async function waitForStatus(session, path, indicator) {
  return session.waitForScript(
    `the status ${path} / ${indicator}`,
    `const p = document.querySelector(".status-path")?.textContent, i = document.querySelector(".status-indicator")?.textContent;
     return p === arguments[0] && (arguments[1] === null || i === arguments[1]);`.replace('arguments[0]', JSON.stringify(path)).replace(/arguments\[1\]/g, JSON.stringify(indicator)),
    30000,
  );
}

// The X server's windows; null while a window is going away under the query.
const windowsNow = (desktop) => desktop.windows().catch(() => null);

async function waitForTitles(desktop, titles) {
  const sorted = (windows) => windows.map((w) => w.title).sort();
  const windows = await waitFor(`the windows ${titles.join(', ')}`, async () => {
    const now = await windowsNow(desktop);
    return now && JSON.stringify(sorted(now)) === JSON.stringify([...titles].sort()) && now;
  }).catch(() => null);
  if (windows) return windows;
  assert.deepEqual(sorted(await desktop.windows()), [...titles].sort());
}

async function waitForWindows(desktop, count) {
  const windows = await waitFor(`${count} windows`, async () => {
    const now = await windowsNow(desktop);
    return now?.length === count && now;
  }).catch(() => null);
  return windows ?? desktop.windows();
}

describe('window frame', () => {
  let desktop;
  let dialogs;
  let app;

  // Every case has an X server, user folders and a dialog script of its own,
  // so that a program still going away cannot show up in the next case.
  const fresh = async (name) => {
    desktop = await Desktop.start();
    dialogs = new ScriptedDialogs(join(desktop.root, `dialogs-${name}`));
  };
  const launch = async () => {
    app = await launchApp({ desktop, env: { KIV_TEST_DIALOGS: dialogs.folder } });
    await waitForStartUp(app.session);
    return app.session;
  };
  const close = async () => {
    await app?.close();
    app = undefined;
    await desktop.stop();
  };

  it('starts untitled and saved, titled with the version, the guide shown on first start', async () => {
    await fresh('first');
    const launchedAt = Date.now();
    app = await launchApp({ desktop, env: { KIV_TEST_DIALOGS: dialogs.folder } });
    try {
      await waitForPage(app.session);
      await app.session.waitForScript('the guide', 'return !!document.querySelector(".overlay")');
      await app.session.waitForScript('start-up', 'return document.querySelector(".app-shell").getAttribute("aria-busy") === "false"');
      console.log(`# launch to interactive diagram: ${Date.now() - launchedAt} ms`);
      assert.deepEqual(await status(app.session), ['Untitled', 'Saved']);
      assert.deepEqual((await desktop.windows()).map((w) => w.title), ['KIV Strovo 0.4.6']);
      await app.session.execute('window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }))');
      assert.equal(await app.session.execute('return localStorage.getItem("kiv-guide-seen")'), '1');
    } finally {
      await close();
    }
  });

  it('Save As writes the UTF-8 of the diagram to a path with a blank, "#" and "ü"', async () => {
    await fresh('save-as');
    const source = join(desktop.home, 'prüfung.kiv');
    writeFileSync(source, TASK_DIAGRAM);
    mkdirSync(join(desktop.home, 'out dir'), { recursive: true });
    const target = join(desktop.home, 'out dir', 'a b#ü.kiv');
    const session = await launch();
    try {
      dialogs.answer(source, target);
      await press(session, CONTROL, 'o');
      await waitForStatus(session, source, null);
      await press(session, CONTROL, SHIFT, 'S');
      await waitForStatus(session, target, 'Saved');
      const bytes = readFileSync(target);
      const text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
      assert.ok(text.includes('name="Größe ✓ prüfen"'), text);
      assert.deepEqual(Buffer.from(text, 'utf8'), bytes);
      assert.deepEqual(
        dialogs.shown().map(({ dialog, title, defaultPath, filters }) => ({ dialog, title, defaultPath, filters })),
        [
          {
            dialog: 'open',
            title: 'Open Diagram',
            defaultPath: null,
            filters: [
              { name: 'KIV Strovo', extensions: ['kiv'] },
              { name: 'BPMN', extensions: ['bpmn'] },
              { name: 'All Files', extensions: ['*'] },
            ],
          },
          {
            dialog: 'save',
            title: 'Save Diagram As',
            defaultPath: 'diagram.kiv',
            filters: [
              { name: 'KIV Strovo', extensions: ['kiv'] },
              { name: 'BPMN', extensions: ['bpmn'] },
            ],
          },
        ],
      );
      await waitForTitles(desktop, ['KIV Strovo 0.4.6 \u2014 a b#ü.kiv']);
    } finally {
      await close();
    }
  });

  it('opens into a pristine window, and from a used one into window-w0000000000000000', async () => {
    await fresh('open');
    const first = join(desktop.home, 'first.bpmn');
    const second = join(desktop.home, 'second.bpmn');
    copyFileSync(new URL('A.1.0.bpmn', REFERENCE), first);
    copyFileSync(new URL('A.2.0.bpmn', REFERENCE), second);
    const session = await launch();
    try {
      const mainHandle = await session.currentWindow();
      dialogs.answer(first, second);
      await press(session, CONTROL, 'o');
      await waitForStatus(session, first, null);
      await press(session, CONTROL, 'o');
      const windows = await waitForTitles(desktop, ['KIV Strovo 0.4.6 \u2014 first.bpmn', 'KIV Strovo 0.4.6 \u2014 second.bpmn']);
      const opened = windows.find((w) => w.title.endsWith('second.bpmn'));
      const origin = windows.find((w) => w.title.endsWith('first.bpmn'));
      assert.ok(opened.x >= origin.x && opened.y >= origin.y, 'the new window cascades from the first');
      const handles = await session.windowHandles();
      const other = handles.find((h) => h !== mainHandle);
      await session.switchToWindow(other);
      await waitForStartUp(session);
      assert.equal(await session.execute('return window.__KIV_IPC__.label'), 'window-w0000000000000000');
      assert.equal((await status(session))[0], second);
      await session.switchToWindow(mainHandle);
      assert.equal((await status(session))[0], first);
    } finally {
      await close();
    }
  });

  // Ctrl+W is the menu's "Close Window": pressed through the X server so that
  // the window's accelerator sees it.
  it('asks before closing unsaved changes: "Save" that cannot write and a dismissal keep the window, "Don\'t Save" closes it', async () => {
    await fresh('close');
    const file = join(desktop.home, 'unsaved.kiv');
    writeFileSync(file, TASK_DIAGRAM);
    const session = await launch();
    try {
      dialogs.answer(file);
      await press(session, CONTROL, 'o');
      await waitForStatus(session, file, 'Unsaved changes');
      // A folder in the file's place: the write cannot replace it.
      rmSync(file);
      mkdirSync(join(file, 'taken'), { recursive: true });
      dialogs.answer(true, null);
      pressKeysAt(desktop, 500, 500, 'ctrl+w');
      const asked = await dialogs.waitForShown(3);
      assert.deepEqual(
        asked.slice(1, 3).map(({ title, message, buttons }) => ({ title, message, buttons })),
        [
          { title: 'Unsaved Changes', message: '"unsaved.kiv" has unsaved changes.', buttons: ['Save', "Don't Save"] },
          { title: 'Save Failed', message: asked[2].message, buttons: ['OK'] },
        ],
      );
      assert.ok(asked[2].message.startsWith('Could not save "unsaved.kiv":\n\n'), asked[2].message);
      await settle(session);
      assert.equal((await desktop.windows()).length, 1);
      assert.deepEqual(await status(session), [file, 'Unsaved changes']);

      // Escape on the question: nothing is saved and the window stays.
      dialogs.answer(null);
      pressKeysAt(desktop, 500, 500, 'ctrl+w');
      await dialogs.waitForShown(4);
      await settle(session);
      assert.equal((await desktop.windows()).length, 1);
      assert.deepEqual(await status(session), [file, 'Unsaved changes']);

      dialogs.answer(false);
      pressKeysAt(desktop, 500, 500, 'ctrl+w');
      assert.equal((await waitForWindows(desktop, 0)).length, 0);
      assert.ok(existsSync(join(file, 'taken')));
    } finally {
      await close();
    }
  });

  it('keeps an untitled window whose "Save" is cancelled in the Save As dialog', async () => {
    await fresh('close-untitled');
    const session = await launch();
    try {
      // A task dragged from the palette onto the canvas: untitled, with changes.
      const from = await session.execute(
        'const r = document.querySelector(\'.palette-kind[title="Task"]\').getBoundingClientRect();' +
          'return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };',
      );
      const canvas = await session.execute(
        'const r = document.querySelector(".canvas-area").getBoundingClientRect();' +
          'return { x: Math.round(r.x + 400), y: Math.round(r.y + 300) };',
      );
      const move = ({ x, y }, duration = 0) => ({ type: 'pointerMove', x, y, duration, origin: 'viewport' });
      const steps = Array.from({ length: 10 }, (_, i) =>
        move({ x: from.x + Math.round(((canvas.x - from.x) * (i + 1)) / 10), y: from.y + Math.round(((canvas.y - from.y) * (i + 1)) / 10) }, 16),
      );
      await session.command('POST', '/actions', {
        actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [move(from), { type: 'pointerDown', button: 0 }, ...steps, { type: 'pointerUp', button: 0 }] }],
      });
      await session.releaseActions();
      await waitForStatus(session, 'Untitled', 'Unsaved changes');

      // "Save", then the Save As dialog dismissed: nothing written, the window stays.
      dialogs.answer(true, null);
      pressKeysAt(desktop, 500, 500, 'ctrl+w');
      const asked = await dialogs.waitForShown(2);
      assert.deepEqual(asked.map((d) => d.title), ['Unsaved Changes', 'Save Diagram As']);
      assert.equal(asked[0].message, '"Untitled" has unsaved changes.');
      await settle(session);
      assert.equal((await desktop.windows()).length, 1);
      assert.deepEqual(await status(session), ['Untitled', 'Unsaved changes']);

      dialogs.answer(false);
      pressKeysAt(desktop, 500, 500, 'ctrl+w');
      assert.equal((await waitForWindows(desktop, 0)).length, 0);
    } finally {
      await close();
    }
  });

  it('saves once per Ctrl+S', async () => {
    await fresh('one-save');
    const session = await launch();
    try {
      dialogs.answer(null);
      await press(session, CONTROL, 's');
      await dialogs.waitForShown(1);
      await settle(session);
      assert.deepEqual(dialogs.shown().map((d) => d.title), ['Save Diagram As']);
      assert.deepEqual(await status(session), ['Untitled', 'Saved']);
    } finally {
      await close();
    }
  });

  it('keeps every element of the largest reference diagram through open, edit, save and reopen', async () => {
    await fresh('reference');
    const file = join(desktop.home, LARGEST_REFERENCE);
    copyFileSync(new URL(LARGEST_REFERENCE, REFERENCE), file);
    const original = readFileSync(file, 'utf8');
    const session = await launch();
    try {
      dialogs.answer(file);
      let at = Date.now();
      await press(session, CONTROL, 'o');
      await waitForStatus(session, file, null);
      console.log(`# open ${LARGEST_REFERENCE}: ${Date.now() - at} ms`);
      const shapes = await session.execute('return document.querySelectorAll(".djs-element").length');

      // One edit: a shape moved with the keyboard on the focused canvas.
      const task = await session.execute(
        'const r = document.querySelector(".djs-element.djs-shape[data-element-id] .djs-hit")?.getBoundingClientRect(); return r && [r.x + r.width / 2, r.y + r.height / 2];',
      );
      await session.command('POST', '/actions', {
        actions: [
          {
            type: 'pointer',
            id: 'mouse',
            parameters: { pointerType: 'mouse' },
            actions: [
              { type: 'pointerMove', x: Math.round(task[0]), y: Math.round(task[1]), origin: 'viewport' },
              { type: 'pointerDown', button: 0 },
              { type: 'pointerUp', button: 0 },
            ],
          },
        ],
      });
      await session.releaseActions();
      await press(session, '\uE014');
      await waitForStatus(session, file, 'Unsaved changes');
      at = Date.now();
      await press(session, CONTROL, 's');
      await waitForStatus(session, file, 'Saved');
      console.log(`# save ${LARGEST_REFERENCE}: ${Date.now() - at} ms`);

      const saved = readFileSync(file, 'utf8');
      const ids = (text) => new Set([...text.matchAll(/<(?:bpmn:)?(\w+)[^>]*\sid="([^"]+)"/g)].filter((m) => m[1] !== 'definitions').map((m) => m[2]));
      const lost = [...ids(original)].filter((id) => !ids(saved).has(id));
      assert.deepEqual(lost, []);

      dialogs.answer(file);
      await press(session, CONTROL, 'o');
      const windows = await waitForWindows(desktop, 2);
      assert.equal(windows.length, 2);
      const mainHandle = await session.currentWindow();
      await session.switchToWindow((await session.windowHandles()).find((h) => h !== mainHandle));
      await waitForStartUp(session);
      await waitForStatus(session, file, null);
      assert.equal(await session.execute('return document.querySelectorAll(".djs-element").length'), shapes);
    } finally {
      await close();
    }
  });
});
