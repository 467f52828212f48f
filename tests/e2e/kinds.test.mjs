import assert from 'node:assert/strict';
import { test } from 'node:test';

import { launchApp, waitForPage } from './harness.mjs';

test('the page verifies and registers the 46 built-in kinds', async () => {
  const app = await launchApp();
  try {
    await waitForPage(app.session);
    const loaded = await app.log.waitForLine(/\[TypeRegistry\] Loaded 46 built-in types\./);
    // Give a late rejection the chance to show before looking for one.
    await new Promise((r) => setTimeout(r, 300));
    const rejections = app.log.lines().filter((l) => /Type rejected|\[TypeRegistry\] Rejected/.test(l));
    assert.deepEqual(rejections, []);

    // The page's clock and the log's arrival times share the wall clock.
    const timing = await app.session.execute(
      'const n = performance.getEntriesByType("navigation")[0];' +
        'return { origin: performance.timeOrigin, domReady: n.domContentLoadedEventEnd };',
    );
    const afterDomReady = loaded.at - (timing.origin + timing.domReady);
    console.log(`kinds verified and registered ${afterDomReady.toFixed(0)} ms after the document was ready`);
  } finally {
    await app.close();
  }
});
