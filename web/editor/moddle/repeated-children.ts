// A child that its parent's type holds once (a diagram's plane, an element's
// extension elements) may stand twice in a file. The reader sets each one it
// meets in turn, so the last takes the place of the first and the first is
// gone with all it holds, without a warning. While a document is read, the
// first one stays; each later one is left out and reported with what it
// holds.
import { lostWarning, type LostWarning } from './dropped-content';
import { writtenModel, type ModelObject } from './written-model';

interface PropertyLike {
  name: string;
  isAttr?: boolean;
  isMany?: boolean;
  isReference?: boolean;
  isBody?: boolean;
  ns?: { localName?: string };
}

interface Target {
  $descriptor?: { propertiesByName?: Record<string, PropertyLike | undefined> };
  [key: string]: unknown;
}

interface PropertiesLike {
  set(target: Target, name: string, value: unknown): void;
}

export interface RepeatReadingModdle {
  fromXML(...args: any[]): Promise<any>;
  properties: PropertiesLike;
  getPackage?(prefix: string): { xml?: { tagAlias?: string } } | undefined;
}

const isModelObject = (value: unknown): value is ModelObject =>
  typeof value === 'object' && value !== null && typeof (value as ModelObject).$type === 'string';

/** The name a model object is written under, without its prefix. */
function writtenKind(moddle: RepeatReadingModdle, value: ModelObject): string {
  const [prefix, local = prefix] = value.$type.split(':');
  const lowerCase = moddle.getPackage?.(prefix)?.xml?.tagAlias === 'lowerCase';
  return lowerCase ? local.charAt(0).toLowerCase() + local.slice(1) : local;
}

function leftOut(moddle: RepeatReadingModdle, property: PropertyLike, value: unknown): LostWarning {
  if (!isModelObject(value)) {
    const kind = property.ns?.localName ?? property.name;
    return lostWarning(`a second <${kind}> left out`, { kind }, 1);
  }
  const kind = writtenKind(moddle, value);
  const id = typeof value.id === 'string' ? value.id : undefined;
  // Counted once the whole text is read: it holds what was read into it.
  return lostWarning(`a second <${kind}> left out`, id === undefined ? { kind } : { kind, id }, writtenModel(value).elements.length);
}

export function keepFirstOfRepeatedChildren(moddle: RepeatReadingModdle): void {
  const fromXML = moddle.fromXML.bind(moddle);
  moddle.fromXML = async (...args: any[]) => {
    const { properties } = moddle;
    const ownSet = Object.hasOwn(properties, 'set') ? properties.set : undefined;
    const set = properties.set;
    const repeats: [PropertyLike, unknown][] = [];
    properties.set = function (target, name, value) {
      const property = target?.$descriptor?.propertiesByName?.[name];
      const single = property && !property.isAttr && !property.isMany && !property.isReference && !property.isBody;
      if (single && value !== undefined && target[property.name] !== undefined) {
        repeats.push([property, value]);
        return;
      }
      set.call(this, target, name, value);
    };
    let read: Promise<any>;
    // The reader parses inside the call; the promise only reports.
    try {
      read = fromXML(...args);
    } finally {
      if (ownSet) properties.set = ownSet;
      else delete (properties as Partial<PropertiesLike>).set;
    }
    const result = await read;
    if (repeats.length > 0 && Array.isArray(result?.warnings)) {
      for (const [property, value] of repeats) result.warnings.push(leftOut(moddle, property, value));
    }
    return result;
  };
}
