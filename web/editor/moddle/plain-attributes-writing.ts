// The writer looks for an earlier attribute of the same name before it adds
// each one, which makes an element with many attributes quadratic to write
// (20,000 unknown attributes on one task took minutes). It also drops the
// prefix of an attribute in the element's own namespace, so "v:type" comes
// out as "type": another attribute in XML. Before writing, the plain
// attributes of each element are set aside under one stand-in, plus one
// probe per prefix that lets the writer resolve and declare that prefix as
// it would; the written text then gets the attributes back, in their order,
// under the names they were read with.
import { escapeAttributeValue } from './xml-characters';
import type { ModelObject } from './written-model';

const STAND_IN = '_kiv_plain_';
const PROBE = '_kiv_probe_';

interface Entry {
  name: string;
  value: unknown;
}

interface SetAsideElement {
  plain: Entry[];
  /** The probe's number per prefix the element's plain attributes use. */
  probes: Map<string, number>;
  /** The namespace of the element's own prefix, for an attribute in it. */
  ownUri?: string;
}

export interface SetAside {
  /** Replaces the stand-ins and probes in the writer's text. */
  restore(text: string): string;
  /** Gives the model its attributes back. */
  undo(): void;
}

const isDeclaration = (name: string, value: unknown) =>
  (name === 'xmlns' && value !== '') || name.startsWith('xmlns:');

// The writer writes the type of a typed element that the file gave one
// itself, and the plain attribute of that name (the reader names it
// `xsi:type` whatever the file's prefix) takes its place.
const isWrittenByWriter = (name: string, generic: boolean) => !generic && name === 'xsi:type';

const prefixOf = (name: string) => {
  const colon = name.indexOf(':');
  return colon > 0 ? name.slice(0, colon) : undefined;
};

/** The object whose keys are the element's plain attributes, with those keys. */
function attributeHolder(element: ModelObject): [Record<string, unknown>, string[]] | undefined {
  if (element.$descriptor?.isGeneric) {
    return [element, Object.keys(element).filter((key) => !key.startsWith('$'))];
  }
  const attrs = element.$attrs as Record<string, unknown> | undefined;
  return attrs ? [attrs, Object.keys(attrs)] : undefined;
}

function ownNamespace(element: ModelObject): string | undefined {
  const ns = element.$descriptor?.ns as { prefix?: string; uri?: string } | undefined;
  if (ns?.uri) return ns.uri;
  const model = element.$model as { getPackage?(prefix: string): { uri?: string } | undefined } | undefined;
  return ns?.prefix ? model?.getPackage?.(ns.prefix)?.uri : undefined;
}

/** The prefix of the start tag that holds `at`, or '' for a tag without one. */
function tagPrefixAt(text: string, at: number): string {
  const start = text.lastIndexOf('<', at) + 1;
  const name = /^[^\s/>]+/.exec(text.slice(start, start + 200))?.[0] ?? '';
  const colon = name.indexOf(':');
  return colon > 0 ? name.slice(0, colon) : '';
}

export function setAsidePlainAttributes(elements: ModelObject[]): SetAside {
  const nonce = Math.random().toString(36).slice(2, 10) || 'x';
  const setAside: SetAsideElement[] = [];
  const undo: (() => void)[] = [];
  let probeCount = 0;
  for (const element of elements) {
    const holder = attributeHolder(element);
    if (!holder) continue;
    const [target, keys] = holder;
    const generic = Boolean(element.$descriptor?.isGeneric);
    const keep = (name: string, value: unknown) => isDeclaration(name, value) || isWrittenByWriter(name, generic);
    const entries = keys.map((name) => ({ name, value: target[name] }));
    const plain = entries.filter(({ name, value }) => !keep(name, value));
    if (plain.length === 0) continue;
    const index = setAside.length;
    const probes = new Map<string, number>();
    for (const { name } of plain) {
      const prefix = prefixOf(name);
      if (prefix !== undefined && !probes.has(prefix)) probes.set(prefix, probeCount++);
    }
    setAside.push({ plain, probes, ownUri: ownNamespace(element) });
    // Rebuilt in order: the stand-in where the first plain attribute stood.
    for (const key of keys) delete target[key];
    let placed = false;
    for (const entry of entries) {
      if (keep(entry.name, entry.value)) target[entry.name] = entry.value;
      else if (!placed) {
        target[`${STAND_IN}${index}`] = nonce;
        placed = true;
      }
    }
    for (const [prefix, probe] of probes) target[`${prefix}:${PROBE}${probe}`] = nonce;
    undo.push(() => {
      for (const key of Object.keys(target)) if (!key.startsWith('$')) delete target[key];
      for (const { name, value } of entries) target[name] = value;
    });
  }
  return {
    restore: (text) => restoreAttributes(text, setAside, nonce),
    undo: () => {
      for (const step of undo.reverse()) step();
    },
  };
}

function restoreAttributes(text: string, setAside: SetAsideElement[], nonce: string): string {
  if (setAside.length === 0) return text;
  const marker = new RegExp(` ([^\\s="<>]*?)(${STAND_IN}|${PROBE})(\\d+)="${nonce}"`, 'g');
  // The prefix the writer gave each probe; a probe it could not resolve is missing.
  const written = new Map<number, string>();
  for (const match of text.matchAll(marker)) if (match[2] === PROBE) written.set(Number(match[3]), match[1]);
  return text.replace(marker, (_match, _written, kind: string, number: string, at: number) => {
    if (kind === PROBE) return '';
    const { plain, probes, ownUri } = setAside[Number(number)];
    const out: string[] = [];
    let declared = false;
    for (const { name, value } of plain) {
      if (value === undefined || value === null) continue;
      const prefix = prefixOf(name);
      let writtenName = name;
      if (prefix !== undefined) {
        const as = written.get(probes.get(prefix)!);
        // The writer drops what it cannot declare and renames a prefix it
        // had to give another namespace. One in the element's own namespace
        // it would strip (another attribute in XML): it takes the element's
        // prefix, or a declaration of its own where the element has none.
        if (as === undefined) continue;
        const local = name.slice(prefix.length + 1);
        if (as === '') {
          const tagPrefix = tagPrefixAt(text, at);
          if (tagPrefix) writtenName = `${tagPrefix}:${local}`;
          else if (ownUri && !declared) {
            out.push(` xmlns:${prefix}="${escapeAttributeValue(ownUri)}"`);
            declared = true;
          } else if (!ownUri) writtenName = local;
        } else if (as !== `${prefix}:`) writtenName = `${as}${local}`;
      }
      out.push(` ${writtenName}="${escapeAttributeValue(String(value))}"`);
    }
    return out.join('');
  });
}
