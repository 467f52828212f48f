// The reader and writer of diagram files: the toolkit's, with what keeps a
// file's attributes under the names it gave them, every character it can
// carry as it was, and a layout whose size stays linear in the model.
import { formatWrittenXml } from './formatted-text';
import { readPlainAttributesAsWritten, type ReadingModdle } from './plain-attribute-reading';
import { setAsidePlainAttributes } from './plain-attributes-writing';
import { repairReadModel } from './read-repair';
import { narrowToSetProperties } from './set-properties-only';
import { markValuesForWriter } from './written-values';
import { writtenModel } from './written-model';
import { finishWrittenText } from './xml-characters';

export interface FileModdle extends ReadingModdle {
  toXML(element: unknown, options?: { format?: boolean; [key: string]: unknown }): Promise<{ xml: string }>;
}

function readRepaired(moddle: FileModdle): void {
  const fromXML = moddle.fromXML.bind(moddle);
  moddle.fromXML = async (...args: any[]) => {
    const result = await fromXML(...args);
    repairReadModel(result?.rootElement);
    return result;
  };
}

function writeAsRead(moddle: FileModdle): void {
  const toXML = moddle.toXML.bind(moddle);
  moddle.toXML = async (element, options = {}) => {
    const model = writtenModel(element);
    const setAside = setAsidePlainAttributes(model.elements);
    const marked = markValuesForWriter(model.elements);
    const narrowed = narrowToSetProperties(model);
    let written: Promise<{ xml: string }>;
    // The writer serialises inside the call; the promise only reports.
    try {
      written = toXML(element, { ...options, format: false });
    } finally {
      narrowed.undo();
      marked.undo();
      setAside.undo();
    }
    const { xml } = await written;
    const text = finishWrittenText(setAside.restore(xml));
    return { xml: options.format ? formatWrittenXml(text) : text };
  };
}

/** Installs the file format's reading and writing on a metamodel. */
export function installFileFormat<T extends FileModdle>(moddle: T): T {
  readPlainAttributesAsWritten(moddle);
  readRepaired(moddle);
  writeAsRead(moddle);
  return moddle;
}
