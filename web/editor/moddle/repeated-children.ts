// A child that its parent's type holds once (a diagram's plane, an element's
// extension elements) may stand twice in a file. The reader sets each one it
// meets in turn, so the last takes the place of the first and the first is
// gone with all it holds, without a warning. While a document is read, the
// first one stays; each later one is left out and reported with what it
// holds.
import { BpmnModdle } from 'bpmn-moddle';
import { lostWarning, type LostWarning } from './dropped-content';
import { writtenModel, type ModelObject, type PropertyDescriptor } from './written-model';


interface Target {
  $descriptor?: { propertiesByName?: Record<string, PropertyDescriptor | undefined> };
  [key: string]: unknown;
}

export interface RepeatReadingModdle {
  getPackage?(prefix: string): { xml?: { tagAlias?: string } } | undefined;
}

interface ModdleProperties {
  readonly model: unknown;
  set(target: Target, name: string, value: unknown): void;
}

// The metamodel package exports no class of its property accessors; every
// metamodel's own accessors are one.
const ToolkitProperties = Object.getPrototypeOf(new BpmnModdle({}).properties).constructor as new (
  model: unknown,
) => ModdleProperties;

const isModelObject = (value: unknown): value is ModelObject =>
  typeof value === 'object' && value !== null && typeof (value as ModelObject).$type === 'string';

/** The name a model object is written under, without its prefix. */
function writtenKind(moddle: RepeatReadingModdle, value: ModelObject): string {
  const [prefix, local = prefix] = value.$type.split(':');
  const lowerCase = moddle.getPackage?.(prefix)?.xml?.tagAlias === 'lowerCase';
  return lowerCase ? local.charAt(0).toLowerCase() + local.slice(1) : local;
}

function leftOut(moddle: RepeatReadingModdle, property: PropertyDescriptor, value: unknown): LostWarning {
  if (!isModelObject(value)) {
    const kind = property.ns?.localName ?? property.name;
    return lostWarning(`a second <${kind}> left out`, { kind }, 1);
  }
  const kind = writtenKind(moddle, value);
  const id = typeof value.id === 'string' ? value.id : undefined;
  // Counted once the whole text is read: it holds what was read into it.
  return lostWarning(`a second <${kind}> left out`, id === undefined ? { kind } : { kind, id }, writtenModel(value).elements.length);
}

/**
 * The metamodel's property accessors, which keep the first of a child that
 * its parent holds once while `whileReading` runs a read.
 */
export class FirstChildKeepingProperties extends ToolkitProperties {
  private repeats: [PropertyDescriptor, unknown][] | null = null;

  set(target: Target, name: string, value: unknown): void {
    const property = this.repeats ? target?.$descriptor?.propertiesByName?.[name] : undefined;
    const single = property && !property.isAttr && !property.isMany && !property.isReference && !property.isBody;
    if (single && value !== undefined && target[property.name] !== undefined) {
      this.repeats!.push([property, value]);
      return;
    }
    super.set(target, name, value);
  }

  /** Runs `read`; the warnings for what it left out are added to its result. */
  async whileReading<T extends { warnings?: unknown }>(read: () => Promise<T>): Promise<T> {
    const repeats: [PropertyDescriptor, unknown][] = [];
    let reading: Promise<T>;
    // The reader parses inside the call; the promise only reports.
    this.repeats = repeats;
    try {
      reading = read();
    } finally {
      this.repeats = null;
    }
    const result = await reading;
    if (repeats.length > 0 && Array.isArray(result?.warnings)) {
      const moddle = this.model as RepeatReadingModdle;
      for (const [property, value] of repeats) result.warnings.push(leftOut(moddle, property, value));
    }
    return result;
  }
}
