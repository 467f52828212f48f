// The writer of diagram files: the toolkit's, with what keeps a file's
// attributes under the names it gave them, every character it can carry as
// it was, and a layout whose size stays linear in the model. The reading is
// the metamodel's (`FileFormatModdle`).
import { DiagramWriter, type WriteRun } from '../writer/diagram-writer';
import { formatWrittenXml } from './formatted-text';
import { declareOwnPrefixes } from './own-prefixes';
import { setAsidePlainAttributes } from './plain-attributes-writing';
import { narrowToSetProperties } from './set-properties-only';
import { markValuesForWriter } from './written-values';
import { writtenModel, type WrittenModel } from './written-model';
import { finishWrittenText } from './xml-characters';

export interface FileModdle {
  toXML(element: unknown, options?: { format?: boolean; [key: string]: unknown }): Promise<{ xml: string }>;
}

/** Registers the file format's stages of writing on a writer. */
export function addFileFormatStages<T extends DiagramWriter>(writer: T): T {
  // The model fix-ups share what the writer reaches, found once per write.
  const models = new WeakMap<WriteRun, WrittenModel>();
  const modelOf = (run: WriteRun) => {
    let model = models.get(run);
    if (!model) models.set(run, (model = writtenModel(run.element)));
    return model;
  };
  writer.register('plainAttributes', (run) => {
    const setAside = setAsidePlainAttributes(modelOf(run).elements);
    return { undo: setAside.undo, text: setAside.restore };
  });
  writer.register('writtenValues', (run) => markValuesForWriter(modelOf(run).elements));
  writer.register('setPropertiesOnly', (run) => narrowToSetProperties(modelOf(run)));
  writer.register('ownPrefixes', (run) => declareOwnPrefixes(run.element));
  writer.register('xmlCharacters', () => ({ text: finishWrittenText }));
  writer.register('layout', (run) => (run.options.format ? { text: formatWrittenXml } : undefined));
  return writer;
}

/** A writer of the file format alone, serializing with `moddle`. */
export function fileWriter(moddle: FileModdle): DiagramWriter {
  return addFileFormatStages(new DiagramWriter((element, options) => moddle.toXML(element, options)));
}
