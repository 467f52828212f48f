// The reader and writer of diagram files: the toolkit's, with what keeps a
// file's attributes under the names it gave them and a layout whose size
// stays linear in the model.
import { formatWrittenXml } from './formatted-text';
import { readPlainAttributesAsWritten, type ReadingModdle } from './plain-attribute-reading';
import { restorePrefixedNames, setAsidePrefixedAttributes } from './prefixed-attributes';
import { narrowToSetProperties } from './set-properties-only';
import { writtenModel } from './written-model';

export interface FileModdle extends ReadingModdle {
  toXML(element: unknown, options?: { format?: boolean; [key: string]: unknown }): Promise<{ xml: string }>;
}

function writeAsRead(moddle: FileModdle): void {
  const toXML = moddle.toXML.bind(moddle);
  moddle.toXML = async (element, options = {}) => {
    const model = writtenModel(element);
    const setAside = setAsidePrefixedAttributes(model.elements);
    const narrowed = narrowToSetProperties(model);
    let written: Promise<{ xml: string }>;
    // The writer serialises inside the call; the promise only reports.
    try {
      written = toXML(element, { ...options, format: false });
    } finally {
      narrowed.undo();
      setAside.undo();
    }
    const { xml } = await written;
    const named = restorePrefixedNames(xml, setAside.names);
    return { xml: options.format ? formatWrittenXml(named) : named };
  };
}

/** Installs the file format's reading and writing on a metamodel. */
export function installFileFormat<T extends FileModdle>(moddle: T): T {
  readPlainAttributesAsWritten(moddle);
  writeAsRead(moddle);
  return moddle;
}
