import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { Desktop, launchApp, runProgram, settle, waitForPage, waitForStartUp } from './harness.mjs';

// The built page that the program carries.
const WEB_DIST = process.env.KIV_TEST_WEB_DIST;

describe('start-up', () => {
  let desktop;
  before(async () => {
    desktop = await Desktop.start();
  });
  after(async () => {
    await desktop.stop();
  });

  it('opens one window on the embedded page', async () => {
    const app = await launchApp({ desktop });
    try {
      await waitForPage(app.session);
      // The page may not fetch even its own files (its content policy sends
      // only to the signing service), so the scheme's answers are seen
      // through elements that load them.
      const page = await app.session.executeAsync(`
        const load = (element) =>
          new Promise((done) => {
            element.onload = () => done('loaded');
            element.onerror = () => done('failed');
          });
        const icon = Object.assign(document.createElement('img'), { src: '/favicon.png' });
        const iconLoad = await load(icon);
        const scripts = [...document.querySelectorAll('script[src]')].map((script) => new URL(script.src).pathname);
        const missing = Object.assign(document.createElement('script'), { type: 'module', src: '/no/such/file.js' });
        const missingLoad = load(missing);
        document.head.append(missing);
        return {
          href: location.href,
          secure: isSecureContext,
          subtle: typeof crypto.subtle?.importKey,
          uuid: typeof crypto.randomUUID,
          clipboard: typeof navigator.clipboard,
          shell: document.querySelector('.app-shell') !== null,
          lang: document.documentElement.lang,
          iconLoad,
          iconWidth: icon.naturalWidth,
          missing: await missingLoad,
          scripts,
        };`);
      assert.equal(page.ok, true, page.error);
      assert.deepEqual(page.value, {
        href: 'kiv://localhost/index.html',
        secure: true,
        subtle: 'function',
        uuid: 'function',
        clipboard: 'object',
        shell: true,
        lang: 'en',
        iconLoad: 'loaded',
        iconWidth: page.value.iconWidth,
        missing: 'failed',
        scripts: page.value.scripts,
      });
      assert.ok(page.value.iconWidth > 0);
      // A script with a character beyond ASCII is kept as 16-bit text. The
      // program serves the built files byte for byte.
      assert.ok(page.value.scripts.length > 0);
      const wideScripts = page.value.scripts.filter((path) => /[^\x00-\x7f]/.test(readFileSync(join(WEB_DIST, path), 'latin1')));
      assert.deepEqual(wideScripts, []);

      const windows = await desktop.windows();
      assert.deepEqual(
        windows.map(({ title, width, height }) => ({ title, width, height })),
        [{ title: 'KIV Strovo 0.4.6', width: 1280, height: 800 }],
      );
    } finally {
      await app.close();
    }
  });

  it('logs the load and, once the page guards its close, that the window is ready', async () => {
    const app = await launchApp({ desktop, env: { G_MESSAGES_DEBUG: 'kiv-strovo' } });
    try {
      await waitForStartUp(app.session, { closeGuide: false });
      const lines = app.log.lines();
      const index = (pattern) => lines.findIndex((line) => pattern.test(line));
      const loaded = index(/kiv-strovo-DEBUG: .*window main loaded kiv:\/\/localhost\/index\.html$/);
      const kinds = index(/\[TypeRegistry\] Loaded 46 built-in types\./);
      const ready = index(/kiv-strovo-DEBUG: .*window main ready$/);
      assert.ok(loaded >= 0 && kinds > loaded && ready > kinds, lines.join('\n'));
      assert.equal(lines.filter((line) => / ready$/.test(line)).length, 1);
    } finally {
      await app.close();
    }
  });

  it('keeps local storage from one run to the next', async () => {
    const first = await launchApp({ desktop });
    try {
      await waitForPage(first.session);
      await first.session.execute('localStorage.setItem("kiv-e2e-probe", "kept")');
    } finally {
      await first.close();
    }
    const second = await launchApp({ desktop });
    try {
      await waitForPage(second.session);
      assert.equal(await second.session.execute('return localStorage.getItem("kiv-e2e-probe")'), 'kept');
    } finally {
      await second.close();
    }
  });

  it('stays on its own page when asked to navigate away', async () => {
    const app = await launchApp({ desktop });
    try {
      await waitForPage(app.session);
      await app.session.execute('location.href = "file:///etc/passwd"');
      await settle(app.session);
      assert.equal(await app.session.execute('return location.href'), 'kiv://localhost/index.html');
    } finally {
      await app.close();
    }
  });
});

describe('start-up failures', () => {
  it('ends with 101 when there is no display', async () => {
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const result = await runProgram(null, { env });
    assert.equal(result.code, 101);
    assert.match(result.stderr, /Failed to initialize gtk backend!/);
    assert.match(result.stderr, /fatal error on thread 'main'/);
  });
});
