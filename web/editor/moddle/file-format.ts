// The reader and writer of diagram files: the toolkit's, with what keeps a
// file's attributes under the names it gave them, every character it can
// carry as it was, and a layout whose size stays linear in the model.
import { DiagramWriter, type WriteRun } from '../writer/diagram-writer';
import { doctypeWarning } from './doctype';
import { formatWrittenXml } from './formatted-text';
import { declareOwnPrefixes } from './own-prefixes';
import { readPlainAttributesAsWritten, type ReadingModdle } from './plain-attribute-reading';
import { setAsidePlainAttributes } from './plain-attributes-writing';
import { repairReadModel } from './read-repair';
import { keepFirstOfRepeatedChildren, type RepeatReadingModdle } from './repeated-children';
import { narrowToSetProperties } from './set-properties-only';
import { markValuesForWriter } from './written-values';
import { writtenModel, type WrittenModel } from './written-model';
import { finishWrittenText } from './xml-characters';

export interface FileModdle extends ReadingModdle, RepeatReadingModdle {
  toXML(element: unknown, options?: { format?: boolean; [key: string]: unknown }): Promise<{ xml: string }>;
}

// What the mending leaves out joins the reader's warnings.
function readRepaired(moddle: ReadingModdle): void {
  const fromXML = moddle.fromXML.bind(moddle);
  moddle.fromXML = async (...args: any[]) => {
    const result = await fromXML(...args);
    const lost = repairReadModel(result?.rootElement);
    if (Array.isArray(result?.warnings)) {
      result.warnings.push(...lost);
      const doctype = doctypeWarning(args[0]);
      // It stands before everything else in the file.
      if (doctype) result.warnings.unshift(doctype);
    }
    return result;
  };
}

/** Installs the file format's reading on a metamodel. */
export function installFileReading<T extends ReadingModdle & RepeatReadingModdle>(moddle: T): T {
  readPlainAttributesAsWritten(moddle);
  keepFirstOfRepeatedChildren(moddle);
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
  writer.register('ownPrefixes', (run) => declareOwnPrefixes(run.element));
  writer.register('xmlCharacters', () => ({ text: finishWrittenText }));
  writer.register('layout', (run) => (run.options.format ? { text: formatWrittenXml } : undefined));
  return writer;
}

/** A writer of the file format alone, serializing with `moddle`. */
export function fileWriter(moddle: FileModdle): DiagramWriter {
  return addFileFormatStages(new DiagramWriter((element, options) => moddle.toXML(element, options)));
}
