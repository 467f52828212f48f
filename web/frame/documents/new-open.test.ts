import { afterEach, describe, expect, it } from 'vitest';
import { FrameFixture } from '../test-support/frame-fixture';
import { MemoryStorage } from '../test-support/memory-storage';

let page: FrameFixture;
afterEach(() => page.dispose());

const FLOW = '/h/flow.kiv';
const started = async (options = {}) => {
  page = new FrameFixture({ files: { [FLOW]: '<definitions id="flow"/>' }, ...options });
  await page.start();
  return page;
};

describe('New', () => {
  it.each([
    [{ x: 100, y: 50 }, { x: 130, y: 80 }],
    ['window is gone', { x: 30, y: 30 }],
    [{ x: Number.NaN, y: 0 }, { x: 30, y: 30 }],
  ])('from a window at %j opens the new one at %j', async (position, expected) => {
    await started();
    page.position = position as never;
    await page.controller.flows.newDocument();
    expect(page.commands('open_new_window')).toEqual([expected]);
  });

  it('leaves a dirty document dirty and unwritten, also when the shell refuses', async () => {
    await started();
    page.documents.setFilePath(FLOW);
    page.documents.markDirty();
    page.shell.on('open_new_window', () => {
      throw 'window limit';
    });
    await page.controller.flows.newDocument();
    expect(page.document()).toEqual({ filePath: FLOW, isDirty: true });
    expect(page.fileText(FLOW)).toBe('<definitions id="flow"/>');
    expect(page.messages).toEqual([]);
  });
});

describe('Open', () => {
  it('asks for one diagram with the three filters in order', async () => {
    await started();
    page.openAnswers.push(null);
    await page.controller.flows.openDocument();
    expect(page.commands('plugin:dialog|open')).toEqual([
      {
        options: {
          title: 'Open Diagram',
          multiple: false,
          directory: false,
          filters: [
            { name: 'KIV Strovo', extensions: ['kiv'] },
            { name: 'BPMN', extensions: ['bpmn'] },
            { name: 'All Files', extensions: ['*'] },
          ],
        },
      },
    ]);
  });

  it.each([
    ['cancelled', null],
    ['answered with a number', 42],
    ['answered with a list', [FLOW]],
  ])('%s: nothing is imported and nothing changes', async (_case, answer) => {
    await started();
    page.openAnswers.push(answer);
    await page.controller.flows.openDocument();
    expect(page.editor.imported).toHaveLength(1);
    expect(page.document()).toEqual({ filePath: null, isDirty: false });
    expect(page.messages).toEqual([]);
  });

  it('says nothing when the dialog itself fails', async () => {
    await started();
    page.shell.on('plugin:dialog|open', () => {
      throw 'no display';
    });
    await page.controller.flows.openDocument();
    expect(page.messages).toEqual([]);
    expect(page.document()).toEqual({ filePath: null, isDirty: false });
  });

  describe.each([
    ['pristine', () => undefined],
    ['edited', () => page.documents.markDirty()],
  ])('a picked file that the shell refuses to read, in a %s window', (_window, prepare) => {
    it.each([
      ['a device', '/dev/zero', 'cannot read /dev/zero: not a regular file'],
      ['a folder', '/h/folder.kiv', 'cannot read /h/folder.kiv: not a regular file'],
      ['an unreadable file', '/h/secret.kiv', 'cannot read /h/secret.kiv: Permission denied'],
      ['a file over the limit', '/h/large.kiv', 'cannot read /h/large.kiv: the file is larger than 64 MiB, the most that is read'],
    ])('%s shows "Open Failed" with the reason and keeps the diagram', async (_case, path, reason) => {
      await started();
      prepare();
      const before = page.document();
      page.shell.on('plugin:fs|read_text_file', () => {
        throw reason;
      });
      page.openAnswers.push(path);
      await page.controller.flows.openDocument();
      const name = path.slice(path.lastIndexOf('/') + 1);
      expect(page.messages).toEqual([
        { title: 'Open Failed', message: `Could not open "${name}":\n\n${reason}`, kind: 'error' },
      ]);
      expect(page.editor.imported).toHaveLength(1);
      expect(page.document()).toEqual(before);
      expect(page.recentPaths()).toEqual([]);
      expect(page.commands('set_window_file')).toEqual([]);
      expect(page.commands('open_file_in_new_window')).toEqual([]);
    });
  });

  it.each([
    [false, false],
    [true, true],
  ])('puts the file into a pristine window (migrated %s → dirty %s)', async (migrated, dirty) => {
    await started();
    page.openAnswers.push(FLOW);
    page.editor.importAnswers.push({ migrated, ok: true });
    await page.controller.flows.openDocument();
    expect(page.editor.shown).toBe('<definitions id="flow"/>');
    expect(page.document()).toEqual({ filePath: FLOW, isDirty: dirty });
    expect(page.recentPaths()).toEqual([FLOW]);
    expect(page.commands('set_window_file')).toEqual([{ path: FLOW }]);
    expect(page.commands('open_file_in_new_window')).toEqual([]);
  });

  it.each([
    [
      'one part',
      { count: 1, examples: [{ kind: 'subProcess', id: 'A' }] },
      '"flow.kiv" holds 1 part that could not be read and is not in the diagram:\n\n\u2022 subProcess "A"\n\nSaving writes the file without it.',
    ],
    [
      'more parts than it lists',
      {
        count: 7,
        examples: [
          { kind: 'timerEventDefinition', id: 'eventdef-2 hours' },
          { kind: 'process', id: 'P' },
          { kind: 'globalTask', id: '1task' },
          { kind: 'text' },
          { kind: 'reference', id: 'Inner' },
        ],
      },
      '"flow.kiv" holds 7 parts that could not be read and are not in the diagram:\n\n' +
        '\u2022 timerEventDefinition "eventdef-2 hours"\n\u2022 process "P"\n\u2022 globalTask "1task"\n\u2022 text\n\u2022 reference "Inner"\n' +
        '\u2026 and 2 more\n\nSaving writes the file without them.',
    ],
  ])('says once that the file lost content on opening (%s), and keeps it open', async (_, dropped, message) => {
    await started();
    page.openAnswers.push(FLOW);
    page.editor.importAnswers.push({ migrated: false, ok: true, dropped });
    await page.controller.flows.openDocument();
    expect(page.messages).toEqual([{ title: 'Content Left Out', message, kind: 'warning' }]);
    expect(page.editor.shown).toBe('<definitions id="flow"/>');
    expect(page.document()).toEqual({ filePath: FLOW, isDirty: false });
  });

  it('still reports the window file when the stored recent files are broken', async () => {
    await started({ storage: new MemoryStorage({ 'vemora-state': '{"recentFiles":"x"}' }) });
    page.openAnswers.push(FLOW);
    await page.controller.flows.openDocument();
    expect(page.document()).toEqual({ filePath: FLOW, isDirty: false });
    expect(page.commands('set_window_file')).toEqual([{ path: FLOW }]);
  });

  it('opens a new window from a window that was edited, even if the edit was undone', async () => {
    await started();
    page.documents.markDirty();
    page.documents.markDirty();
    page.openAnswers.push(FLOW, FLOW);
    await page.controller.flows.openDocument();
    await page.controller.flows.openDocument();
    expect(page.commands('open_file_in_new_window')).toEqual([
      { path: FLOW, x: 130, y: 80 },
      { path: FLOW, x: 130, y: 80 },
    ]);
    expect(page.editor.imported).toHaveLength(1);
    expect(page.document()).toEqual({ filePath: null, isDirty: true });
    expect(page.recentPaths()).toEqual([]);
    expect(page.commands('set_window_file')).toEqual([]);
  });

  it('counts a form edit still waiting for its commit as a change', async () => {
    await started();
    page.pendingEdits.register(() => page.documents.markDirty());
    page.openAnswers.push(FLOW);
    await page.controller.flows.openDocument();
    expect(page.commands('open_file_in_new_window')).toHaveLength(1);
  });

  it('a file that cannot be imported does not become the window file', async () => {
    await started();
    page.openAnswers.push(FLOW);
    page.editor.importAnswers.push({ migrated: false, ok: false, error: 'no diagram to display' });
    await page.controller.flows.openDocument();
    expect(page.messages).toEqual([
      { title: 'Open Failed', message: 'Could not open "flow.kiv":\n\nno diagram to display', kind: 'error' },
    ]);
    expect(page.editor.shown).toContain('name="Untitled Workflow"');
    expect(page.document()).toEqual({ filePath: null, isDirty: false });
    expect(page.recentPaths()).toEqual([]);
    expect(page.commands('set_window_file')).toEqual([]);

    // A later Save asks for a new place instead of writing over the file.
    page.documents.markDirty();
    page.saveAnswers.push(null);
    await page.controller.flows.saveDocument();
    expect(page.commands('plugin:dialog|save')).toHaveLength(1);
    expect(page.fileText(FLOW)).toBe('<definitions id="flow"/>');
  });
});
