import { afterEach, describe, expect, it } from 'vitest';
import { FrameFixture } from '../test-support/frame-fixture';

let page: FrameFixture;
afterEach(() => page.dispose());

const FLOW = '/h/flow.kiv';
const SAVE_DIALOG = {
  options: {
    title: 'Save Diagram As',
    defaultPath: 'diagram.kiv',
    filters: [
      { name: 'KIV Strovo', extensions: ['kiv'] },
      { name: 'BPMN', extensions: ['bpmn'] },
    ],
  },
};

async function dirtyPage(filePath: string | null = null) {
  page = new FrameFixture();
  await page.start();
  if (filePath) page.documents.setFilePath(filePath);
  page.documents.markDirty();
  return page;
}

describe('Save', () => {
  it.each([
    ['no editor', () => void (page.editorReady = false), 'The editor is not ready.'],
    ['no text', () => void (page.editor.exported = null), 'The editor gave no text to save.'],
    ['an empty text', () => void (page.editor.exported = ''), 'The editor gave no text to save.'],
    [
      'a failing writer',
      () =>
        void (page.editor.exported = () => {
          throw new Error('cannot serialise');
        }),
      'cannot serialise',
    ],
  ])('with %s says so, shows no save dialog and writes nothing', async (_case, prepare, reason) => {
    await dirtyPage(FLOW);
    prepare();
    await page.controller.flows.saveDocument();
    await page.controller.flows.saveDocumentAs();
    expect(page.disk.size).toBe(0);
    expect(page.commands('plugin:dialog|save')).toEqual([]);
    expect(page.document()).toEqual({ filePath: FLOW, isDirty: true });
    const told = { title: 'Save Failed', message: `Could not save "flow.kiv":\n\n${reason}`, kind: 'error' };
    expect(page.messages).toEqual([told, told]);
  });

  it('of a titled document writes the text there and marks it clean, recording nothing', async () => {
    await dirtyPage(FLOW);
    page.editor.exported = '<definitions>Größe ✓</definitions>';
    await page.controller.flows.saveDocument();
    expect(page.fileText(FLOW)).toBe('<definitions>Größe ✓</definitions>');
    expect(page.document()).toEqual({ filePath: FLOW, isDirty: false });
    expect(page.recentPaths()).toEqual([]);
    expect(page.commands('set_window_file')).toEqual([]);
  });

  it('that fails to write keeps the document dirty and says so', async () => {
    await dirtyPage(FLOW);
    page.unwritable.add(FLOW);
    await page.controller.flows.saveDocument();
    expect(page.document()).toEqual({ filePath: FLOW, isDirty: true });
    expect(page.commands('plugin:dialog|save')).toEqual([]);
    expect(page.messages).toEqual([
      { title: 'Save Failed', message: `Could not save "flow.kiv":\n\nfailed to write file at path: ${FLOW}`, kind: 'error' },
    ]);
  });

  it('stays dirty when the document changes while its text is written', async () => {
    await dirtyPage(FLOW);
    page.shell.on('plugin:fs|write_text_file', () => void page.documents.markDirty());
    await page.controller.flows.saveDocument();
    expect(page.document().isDirty).toBe(true);
  });

  it('counts the change its own export makes, and marks clean after it', async () => {
    page = new FrameFixture();
    await page.start();
    page.documents.setFilePath(FLOW);
    page.editor.exported = () => {
      page.documents.markDirty();
      return '<normalised/>';
    };
    await page.controller.flows.saveDocument();
    expect(page.document().isDirty).toBe(false);
  });

  it('writes a form edit that still waits for its commit', async () => {
    await dirtyPage(FLOW);
    let name = 'Intak';
    page.pendingEdits.register(() => (name = 'Intake'));
    page.editor.exported = () => `<process name="${name}"/>`;
    await page.controller.flows.saveDocument();
    expect(page.fileText(FLOW)).toBe('<process name="Intake"/>');
  });

  it('of an untitled document is a Save As; cancelling it leaves it untitled and dirty', async () => {
    await dirtyPage();
    page.saveAnswers.push(null);
    await page.controller.flows.saveDocument();
    expect(page.commands('plugin:dialog|save')).toEqual([SAVE_DIALOG]);
    expect(page.editor.calls.filter((c) => c === 'getXml')).toHaveLength(1);
    expect(page.document()).toEqual({ filePath: null, isDirty: true });
  });

  it('of an untitled document writes the one text it took, and marks clean', async () => {
    await dirtyPage();
    let exports = 0;
    page.editor.exported = () => `<export n="${++exports}"/>`;
    page.saveAnswers.push('/h/new.kiv');
    await page.controller.flows.saveDocument();
    expect(exports).toBe(1);
    expect(page.fileText('/h/new.kiv')).toBe('<export n="1"/>');
    expect(page.document()).toEqual({ filePath: '/h/new.kiv', isDirty: false });
  });
});

describe('a writer that fails', () => {
  const failing = () => {
    throw new Error('no namespace uri given for prefix <ns0>');
  };
  const SAVE_FAILED = (name: string) => ({
    title: 'Save Failed',
    message: `Could not save "${name}":\n\nno namespace uri given for prefix <ns0>`,
    kind: 'error',
  });

  it.each([
    ['Save', FLOW, 'flow.kiv', () => page.controller.flows.saveDocument()],
    ['Save of an untitled document', null, 'Untitled', () => page.controller.flows.saveDocument()],
    ['Save As', FLOW, 'flow.kiv', () => page.controller.flows.saveDocumentAs()],
  ])('is shown as "Save Failed" with its reason by %s, and the document stays dirty', async (_, path, name, save) => {
    await dirtyPage(path);
    page.editor.exported = failing;
    await save();
    expect(page.messages).toEqual([SAVE_FAILED(name)]);
    expect(page.commands('plugin:dialog|save')).toEqual([]);
    expect(page.disk.size).toBe(0);
    expect(page.document()).toEqual({ filePath: path, isDirty: true });
  });

  it('is shown by the close question\'s "Save", and the window stays open', async () => {
    await dirtyPage(FLOW);
    page.editor.exported = failing;
    page.askAnswers.push(true);
    await page.requestClose();
    expect(page.messages).toEqual([SAVE_FAILED('flow.kiv')]);
    expect(page.commands('plugin:window|destroy')).toEqual([]);
    expect(page.document().isDirty).toBe(true);
  });
});

describe('Save As', () => {
  it('proposes diagram.kiv for a titled document and writes exactly the chosen path', async () => {
    await dirtyPage(FLOW);
    page.saveAnswers.push('/h/a b#ü');
    page.editor.exported = '<x>ä</x>';
    await page.controller.flows.saveDocumentAs();
    expect(page.commands('plugin:dialog|save')).toEqual([SAVE_DIALOG]);
    expect([...page.disk.keys()]).toEqual(['/h/a b#ü']);
    expect(Array.from(page.disk.get('/h/a b#ü')!)).toEqual(Array.from(new TextEncoder().encode('<x>ä</x>')));
    expect(page.document()).toEqual({ filePath: '/h/a b#ü', isDirty: false });
    expect(page.recentPaths()).toEqual(['/h/a b#ü']);
    expect(page.commands('set_window_file')).toEqual([{ path: '/h/a b#ü' }]);
    await page.settle();
    expect(page.titles.at(-1)).toBe('KIV Strovo 0.4.6 \u2014 a b#ü');
  });

  it('that fails to write keeps path and dirty flag, records nothing and says so', async () => {
    page = new FrameFixture();
    await page.start();
    page.documents.setFilePath(FLOW);
    page.saveAnswers.push('/h/locked.kiv');
    page.unwritable.add('/h/locked.kiv');
    await page.controller.flows.saveDocumentAs();
    expect(page.document()).toEqual({ filePath: FLOW, isDirty: false });
    expect(page.recentPaths()).toEqual([]);
    expect(page.commands('set_window_file')).toEqual([]);
    expect(page.messages.map((m) => m.title)).toEqual(['Save Failed']);
    expect(page.messages[0].message).toContain('Could not save "locked.kiv":\n\n');
  });

  it('whose dialog the shell cannot show says nothing and keeps the document', async () => {
    await dirtyPage(FLOW);
    page.shell.on('plugin:dialog|save', () => {
      throw 'no display';
    });
    await page.controller.flows.saveDocumentAs();
    expect(page.messages).toEqual([]);
    expect(page.disk.size).toBe(0);
    expect(page.document()).toEqual({ filePath: FLOW, isDirty: true });
  });

  it('takes the new path but stays dirty when the document changed during the dialog', async () => {
    await dirtyPage();
    page.shell.on('plugin:dialog|save', () => {
      page.documents.markDirty();
      return '/h/new.kiv';
    });
    await page.controller.flows.saveDocumentAs();
    expect(page.document()).toEqual({ filePath: '/h/new.kiv', isDirty: true });
    expect(page.recentPaths()).toEqual(['/h/new.kiv']);
  });
});
