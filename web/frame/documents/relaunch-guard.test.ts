import { afterEach, describe, expect, it } from 'vitest';
import { FrameFixture } from '../test-support/frame-fixture';

let page: FrameFixture;
afterEach(() => page.dispose());

const TICKET = 7;

async function asked(setUp: (page: FrameFixture) => void) {
  page = new FrameFixture();
  await page.start();
  setUp(page);
  page.emit('update:relaunch-requested', TICKET);
  await page.settle();
  return page.commands('answer_relaunch').map((a) => a.answer);
}

describe('the question before a relaunch', () => {
  it.each([
    ['a clean window answers at once, asking nothing', () => undefined, ['asking', 'ready'], 0],
    ['"Save" that writes is ready', (p: FrameFixture) => dirty(p, '/h/a.kiv', true), ['asking', 'ready'], 1],
    ['"Don\'t Save" is ready and writes nothing', (p: FrameFixture) => dirty(p, '/h/a.kiv', false), ['asking', 'ready'], 1],
    ['a dismissal cancels', (p: FrameFixture) => dirty(p, '/h/a.kiv', null), ['asking', 'cancel'], 1],
    ['"Save" whose write fails cancels', (p: FrameFixture) => {
      dirty(p, '/h/a.kiv', true);
      p.unwritable.add('/h/a.kiv');
    }, ['asking', 'cancel'], 1],
    ['"Save" of an untitled diagram with its Save As cancelled cancels', (p: FrameFixture) => {
      dirty(p, null, true);
      p.saveAnswers.push(null);
    }, ['asking', 'cancel'], 1],
  ])('%s', async (_, setUp, answers, questions) => {
    expect(await asked(setUp)).toEqual(answers);
    expect(page.commands('plugin:dialog|ask')).toHaveLength(questions);
    expect(page.commands('answer_relaunch').every((a) => a.ticket === TICKET)).toBe(true);
  });

  it('saves on "Save" and never closes the window', async () => {
    await asked((p) => dirty(p, '/h/a.kiv', true));
    expect(page.commands('plugin:dialog|ask')[0].message).toBe('"a.kiv" has unsaved changes.');
    expect(page.fileText('/h/a.kiv')).toBe('<definitions id="shown"/>');
    expect(page.document().isDirty).toBe(false);
    expect(page.commands('plugin:window|destroy')).toEqual([]);
  });

  it('answers only the question of its own window', async () => {
    page = new FrameFixture();
    await page.start();
    expect(page.emit('update:relaunch-requested', TICKET, 'window-w0000000000000000')).toBe(0);
  });
});

function dirty(p: FrameFixture, filePath: string | null, answer: boolean | null) {
  if (filePath) p.documents.setFilePath(filePath);
  p.documents.markDirty();
  p.askAnswers.push(answer);
}
