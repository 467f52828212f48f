// The writer runs its stages in its own fixed order, whatever order they
// were registered in, and leaves the model as it found it before anything
// else can run.
import { describe, expect, it } from 'vitest';
import { DiagramWriter, type StageName } from './diagram-writer';

// The order the saved text depends on: the file format's model fix-ups, the
// file's diagram data put back, then the text passes.
const ORDER: StageName[] = ['plainAttributes', 'writtenValues', 'setPropertiesOnly', 'fileDi', 'ownPrefixes', 'xmlCharacters', 'layout'];

/** A writer whose stages note what they do to a model of one list. */
function recordingWriter(serialize = (model: string[]) => Promise.resolve({ xml: model.join(',') })) {
  const log: string[] = [];
  const model: string[] = [];
  const writer = new DiagramWriter((element, options) => {
    log.push(`serialize ${JSON.stringify(options)} [${model.join(',')}]`);
    return serialize(element as string[]);
  });
  for (const name of [...ORDER].reverse()) {
    writer.register(name, () => {
      log.push(`prepare ${name}`);
      model.push(name);
      return {
        undo: () => {
          log.push(`undo ${name}`);
          model.splice(model.indexOf(name), 1);
        },
        text: (xml) => `${xml}|${name}`,
      };
    });
  }
  return { writer, log, model };
}

describe('the diagram writer', () => {
  // Registered last-first: a swap of two stages in the writer's order fails this.
  it('runs registered stages in its order: fix-ups, serializing, undo last-first, text passes', async () => {
    const { writer, log, model } = recordingWriter();
    const written = writer.write(model, { format: true });
    // Undone within the call: nothing that runs next sees the written state.
    expect(model).toEqual([]);
    expect(await written).toEqual({ xml: `${ORDER.join(',')}|${ORDER.join('|')}` });
    expect(log).toEqual([
      ...ORDER.map((name) => `prepare ${name}`),
      `serialize {"format":false} [${ORDER.join(',')}]`,
      ...[...ORDER].reverse().map((name) => `undo ${name}`),
    ]);
  });

  it.each([
    ['throws', () => { throw new Error('unwritable'); }],
    ['rejects', () => Promise.reject(new Error('unwritable'))],
  ])('gives the model back when the serializer %s', async (_label, serialize) => {
    const { writer, model } = recordingWriter(serialize as any);
    await expect(writer.write(model)).rejects.toThrow('unwritable');
    expect(model).toEqual([]);
  });

  it('gives back the fix-ups made so far when a stage fails', async () => {
    const model: string[] = [];
    const failing = new DiagramWriter(() => Promise.resolve({ xml: '' }));
    failing.register('plainAttributes', () => {
      model.push('plainAttributes');
      return { undo: () => model.pop() };
    });
    failing.register('fileDi', () => {
      throw new Error('no diagram data');
    });
    await expect(failing.write(model)).rejects.toThrow('no diagram data');
    expect(model).toEqual([]);
  });

  it.each([
    ['after a write', () => Promise.resolve({ xml: 'text' })],
    ['after a serializer that throws', () => { throw new Error('unwritable'); }],
  ])('runs every undo when one throws %s, and reports the first error', async (label, serialize) => {
    // A stage that narrows the metamodel, as the properties-only stage does.
    const descriptor = { properties: ['name', 'id', 'kiv:notes'] };
    const model: string[] = [];
    const writer = new DiagramWriter(serialize as any);
    writer.register('setPropertiesOnly', () => {
      const kept = descriptor.properties;
      descriptor.properties = ['name'];
      return { undo: () => void (descriptor.properties = kept) };
    });
    writer.register('fileDi', () => {
      model.push('fileDi');
      return { undo: () => { throw new Error('fileDi could not undo'); } };
    });
    writer.register('layout', () => {
      model.push('layout');
      return { undo: () => void model.splice(model.indexOf('layout'), 1) };
    });
    await expect(writer.write(model)).rejects.toThrow(label === 'after a write' ? 'fileDi could not undo' : 'unwritable');
    expect(descriptor.properties).toEqual(['name', 'id', 'kiv:notes']);
    expect(model).toEqual(['fileDi']);
  });

  it('refuses a stage it has no place for, and a second one of a name', () => {
    const writer = new DiagramWriter(() => Promise.resolve({ xml: '' }));
    expect(() => writer.register('beautify' as StageName, () => undefined)).toThrow('no stage "beautify"');
    writer.register('layout', () => undefined);
    expect(() => writer.register('layout', () => undefined)).toThrow('"layout" is taken');
  });
});
