// The metamodel as the editor reads files with it: the toolkit's, whose read
// keeps a file's attributes under the names it gave them and the first of a
// child that its parent holds once, and mends what the model cannot hold,
// with what each of these leaves out among the reader's warnings.
import { BpmnModdle, type ParseResult } from 'bpmn-moddle';
import { doctypeWarning } from './doctype';
import { plainAttributeReading } from './plain-attribute-reading';
import { repairReadModel } from './read-repair';
import { FirstChildKeepingProperties } from './repeated-children';

// The metamodel package exports a function that makes its metamodel with
// BPMN's packages added, not the metamodel's class, and the toolkit's modeler
// adds to what it made: a metamodel made so becomes an instance of the class
// that extends this one, before anything reads it.
function MadeModdle(this: unknown, made: BpmnModdle): BpmnModdle {
  return Object.setPrototypeOf(made, new.target.prototype);
}
MadeModdle.prototype = Object.getPrototypeOf(new BpmnModdle({}));

/** The file format's reading, over a metamodel that the toolkit made. */
export class FileFormatModdle extends (MadeModdle as unknown as new (made: BpmnModdle) => BpmnModdle) {
  declare properties: FirstChildKeepingProperties;
  private readonly asWritten = plainAttributeReading(this);

  constructor(made: BpmnModdle) {
    super(made);
    // The toolkit's metamodel makes its property accessors in its constructor
    // and reads them from here on every set.
    this.properties = new FirstChildKeepingProperties(this);
  }

  async fromXML(...args: Parameters<BpmnModdle['fromXML']>): Promise<ParseResult> {
    const result = await this.properties.whileReading(() => this.asWritten(() => super.fromXML(...args)));
    const lost = repairReadModel(result?.rootElement);
    if (Array.isArray(result?.warnings)) {
      result.warnings.push(...lost);
      const doctype = doctypeWarning(args[0]);
      // It stands before everything else in the file.
      if (doctype) result.warnings.unshift(doctype);
    }
    return result;
  }
}
