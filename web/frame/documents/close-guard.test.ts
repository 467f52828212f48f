import { afterEach, describe, expect, it } from 'vitest';
import { FrameFixture } from '../test-support/frame-fixture';

let page: FrameFixture;
afterEach(() => page.dispose());

async function closing(filePath: string | null, ...answers: unknown[]) {
  page = new FrameFixture();
  await page.start();
  if (filePath) page.documents.setFilePath(filePath);
  page.documents.markDirty();
  page.askAnswers.push(...answers);
  return page;
}

const destroyed = () => page.commands('plugin:window|destroy').length;

describe('close guard', () => {
  it('lets a clean window close without asking', async () => {
    page = new FrameFixture();
    await page.start();
    await page.requestClose();
    expect(page.commands('plugin:dialog|ask')).toEqual([]);
    expect(destroyed()).toBe(1);
  });

  it('asks about a dirty file, saves it on "Save" and closes', async () => {
    await closing('/h/intake.kiv', true);
    await page.requestClose();
    expect(page.commands('plugin:dialog|ask')).toEqual([
      {
        message: '"intake.kiv" has unsaved changes.',
        title: 'Unsaved Changes',
        yesButtonLabel: 'Save',
        noButtonLabel: "Don't Save",
      },
    ]);
    expect(page.fileText('/h/intake.kiv')).toBe('<definitions id="shown"/>');
    expect(destroyed()).toBe(1);
  });

  it.each([
    ['the Save As dialog is cancelled', null, () => page.saveAnswers.push(null)],
    ['the write fails', '/h/intake.kiv', () => page.unwritable.add('/h/intake.kiv')],
  ])('stays open when "Save" is chosen and %s', async (_case, filePath, breakIt) => {
    await closing(filePath, true);
    breakIt();
    await page.requestClose();
    expect(destroyed()).toBe(0);
    expect(page.document().isDirty).toBe(true);
  });

  it('names an untitled document "Untitled"', async () => {
    await closing(null, true);
    page.saveAnswers.push(null);
    await page.requestClose();
    expect(page.commands('plugin:dialog|ask')[0].message).toBe('"Untitled" has unsaved changes.');
  });

  it('closes without writing on "Don\'t Save"', async () => {
    await closing('/h/intake.kiv', false);
    await page.requestClose();
    expect(page.disk.size).toBe(0);
    expect(destroyed()).toBe(1);
  });

  it.each([[null], [undefined], ['yes']])('keeps the window and writes nothing when the question is dismissed (%j)', async (answer) => {
    await closing('/h/intake.kiv', answer);
    await page.requestClose();
    expect(page.disk.size).toBe(0);
    expect(destroyed()).toBe(0);
  });

  it('asks once while its question is open, and again after it was answered', async () => {
    await closing('/h/intake.kiv');
    let answer!: (value: unknown) => void;
    page.shell.on('plugin:dialog|ask', () => new Promise((resolve) => (answer = resolve)));
    await page.requestClose();
    await page.requestClose();
    expect(page.commands('plugin:dialog|ask')).toHaveLength(1);
    answer(null);
    await page.settle();
    await page.requestClose();
    expect(page.commands('plugin:dialog|ask')).toHaveLength(2);
    expect(destroyed()).toBe(0);
  });

  it('sees a form edit that waits for its commit', async () => {
    page = new FrameFixture();
    await page.start();
    page.pendingEdits.register(() => page.documents.markDirty());
    page.askAnswers.push(null);
    await page.requestClose();
    expect(page.commands('plugin:dialog|ask')).toHaveLength(1);
    expect(destroyed()).toBe(0);
  });
});
