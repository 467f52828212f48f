import { describe, expect, it } from 'vitest';
import { PageStartup } from '.';

function startupLogging(blankDiagram: () => Promise<void>) {
  const log: string[] = [];
  let kindsLoaded!: () => void;
  const startup = new PageStartup({
    loadTypeRegistry: () => {
      log.push('kinds begin');
      return new Promise<void>((resolve) => (kindsLoaded = () => (log.push('kinds end'), resolve())));
    },
    showBlankDiagram: () => (log.push('blank diagram'), blankDiagram()),
    documents: { setFilePath: (path) => log.push(`file path ${path}`), markClean: () => log.push('clean') },
    fetchPendingFile: async () => (log.push('pending file'), null),
    loadPendingFile: async () => undefined,
    subscriptions: [async () => (log.push('subscribed'), () => undefined)],
    installCloseGuard: async () => (log.push('close guard'), () => undefined),
    logError: (what) => log.push(`error: ${what}`),
  });
  return { log, startup, loadKinds: () => kindsLoaded() };
}

describe('page start-up', () => {
  it.each([
    ['imported', () => Promise.resolve(), []],
    ['failing', () => Promise.reject(new Error('no canvas')), ['error: Showing the blank diagram failed:']],
  ])('shows the blank diagram (%s) while the kinds load, and goes on once both are done', async (_case, blank, errors) => {
    const { log, startup, loadKinds } = startupLogging(blank);
    const run = startup.run();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(log).toEqual(['kinds begin', 'blank diagram', ...errors]);
    loadKinds();
    await run;
    expect(log).toEqual([
      'kinds begin', 'blank diagram', ...errors, 'kinds end',
      'file path null', 'clean', 'pending file', 'subscribed', 'close guard',
    ]);
  });
});
