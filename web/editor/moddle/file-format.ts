// The reader and writer of diagram files: the toolkit's, with what keeps a
// file's attributes under the names it gave them, every character it can
// carry as it was, and a layout whose size stays linear in the model.
import { DiagramWriter, type WriteRun } from '../writer/diagram-writer';
import { formatWrittenXml } from './formatted-text';
import { readPlainAttributesAsWritten, type ReadingModdle } from './plain-attribute-reading';
import { setAsidePlainAttributes } from './plain-attributes-writing';
import { repairReadModel } from './read-repair';
import { narrowToSetProperties } from './set-properties-only';
import { markValuesForWriter } from './written-values';
import { writtenModel, type WrittenModel } from './written-model';
import { finishWrittenText } from './xml-characters';

export interface FileModdle extends ReadingModdle {
  toXML(element: unknown, options?: { format?: boolean; [key: string]: unknown }): Promise<{ xml: string }>;
}

function readRepaired(moddle: ReadingModdle): void {
  const fromXML = moddle.fromXML.bind(moddle);
  moddle.fromXML = async (...args: any[]) => {
    const result = await fromXML(...args);
    repairReadModel(result?.rootElement);
    return result;
  };
}

/** Installs the file format's reading on a metamodel. */
export function installFileReading<T extends ReadingModdle>(moddle: T): T {
  readPlainAttributesAsWritten(moddle);
  readRepaired(moddle);
  return moddle;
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
  writer.register('xmlCharacters', () => ({ text: finishWrittenText }));
  writer.register('layout', (run) => (run.options.format ? { text: formatWrittenXml } : undefined));
  return writer;
}

/** A writer of the file format alone, serializing with `moddle`. */
export function fileWriter(moddle: FileModdle): DiagramWriter {
  return addFileFormatStages(new DiagramWriter((element, options) => moddle.toXML(element, options)));
}
