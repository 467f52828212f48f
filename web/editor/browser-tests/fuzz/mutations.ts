// Mutations of a diagram file for the import → save → reopen fuzz test:
// each takes a text and a source of random numbers and gives a text that
// other tools, damaged files or hostile input could hand the editor.

import { BPMN_DI_NS as BPMN_DI, DD_DI_NS as DD_DI } from '../../namespace';
import type { Random } from '../seeded-random';

const pick = <T>(random: Random, items: readonly T[]): T => items[Math.floor(random() * items.length)];
const below = (random: Random, limit: number) => Math.floor(random() * limit);

/** All matches of a pattern, with their positions. */
const matchesOf = (text: string, pattern: RegExp) => [...text.matchAll(new RegExp(pattern.source, 'g'))];

/** Replaces one random match of `pattern` through `replace`; the text as it is when none. */
function replaceOne(text: string, pattern: RegExp, random: Random, replace: (match: RegExpMatchArray) => string): string {
  const matches = matchesOf(text, pattern);
  if (matches.length === 0) return text;
  const match = pick(random, matches);
  return text.slice(0, match.index!) + replace(match) + text.slice(match.index! + match[0].length);
}

/** Inserts `markup` after the start tag of a random element of the process. */
function insertInto(text: string, random: Random, markup: string): string {
  return replaceOne(text, /<(?:[\w-]+:)?(?:task|process|startEvent|endEvent|subProcess|userTask|serviceTask|exclusiveGateway)\b[^>]*?(?<!\/)>/, random, (match) => match[0] + markup);
}

const ODD_NUMBERS = ['NaN', 'Infinity', '-Infinity', '1e308', '-1e308', '-50', 'abc', '', '0x10', '1e-320'];
const ODD_CHARACTERS = ['\u0001', '\u0008', '&#1;', '&#x8;', '&#xFFFE;', '\uFFFF', '\uD800', '&#xDC00;', '\r', '&#13;', '\t', '\u0000'];
const ODD_BYTES = ['<', '>', '"', "'", '&', '/', ':', '=', ' ', '\u0001', '\u00e9', '\uFFFD', 'x', ']', '-', '\n'];

export const MUTATIONS: Record<string, (text: string, random: Random) => string> = {
  truncation: (text, random) => text.slice(0, below(random, text.length)),
  byteFlips: (text, random) => {
    let out = text;
    for (let flips = 1 + below(random, 4); flips > 0; flips--) {
      const at = below(random, out.length);
      out = out.slice(0, at) + pick(random, ODD_BYTES) + out.slice(at + 1);
    }
    return out;
  },
  duplicateId: (text, random) => {
    const ids = matchesOf(text, /\bid="([^"]+)"/).map((match) => match[1]);
    if (ids.length < 2) return text;
    const other = pick(random, ids);
    return replaceOne(text, /\bid="[^"]+"/, random, () => `id="${other}"`);
  },
  illegalId: (text, random) =>
    replaceOne(text, /\bid="[^"]+"/, random, () => `id="${pick(random, ['2 hours', '1abc', 'a b', '', 'x:y', '-lead'])}"`),
  danglingReference: (text, random) =>
    replaceOne(text, /\b(sourceRef|targetRef|bpmnElement|attachedToRef|default|processRef)="[^"]*"/, random, (match) => `${match[1]}="Missing_${below(random, 1000)}"`),
  nonFiniteNumber: (text, random) =>
    replaceOne(text, /\b(x|y|width|height)="[^"]*"/, random, (match) => `${match[1]}="${pick(random, ODD_NUMBERS)}"`),
  hugeAttribute: (text, random) =>
    replaceOne(text, /<(?:[\w-]+:)?task\b/, random, (match) => `${match[0]} huge="${'w'.repeat(50_000 + below(random, 150_000))}"`),
  manyAttributes: (text, random) => {
    const count = 500 + below(random, 3000);
    const attributes = Array.from({ length: count }, (_, index) => ` extra${index}="${index}"`).join('');
    return replaceOne(text, /<(?:[\w-]+:)?(?:task|process|definitions)\b/, random, (match) => match[0] + attributes);
  },
  deepNesting: (text, random) => {
    const depth = 50 + below(random, 400);
    const inner = `${'<v:n>'.repeat(depth)}deep${'</v:n>'.repeat(depth)}`;
    return insertInto(text, random, `<bpmn:extensionElements><v:top xmlns:v="urn:fuzz">${inner}</v:top></bpmn:extensionElements>`);
  },
  oddPrefixes: (text, random) =>
    pick(random, [
      // Foreign content back in no namespace, and mixed with text.
      () => insertInto(text, random, '<bpmn:extensionElements><v:x xmlns:v="urn:fuzz">a <none xmlns="" k="1">b<c/></none> d</v:x></bpmn:extensionElements>'),
      // The di prefix bound to another namespace where an edge stands.
      () => replaceOne(text, /<([\w-]+:)?BPMNEdge\b/, random, (match) => `${match[0]} xmlns:di="urn:fuzz-di" di:note="n"`),
      // A model prefix that is no longer the one the file declares.
      () => text.replace(/xmlns:(\w+)="http:\/\/www\.omg\.org\/spec\/BPMN\/20100524\/MODEL"/, 'xmlns:$1="urn:not-bpmn"'),
      // An attribute in the element's own namespace.
      () => replaceOne(text, /<([\w-]+):task\b/, random, (match) => `${match[0]} ${match[1]}:own="o"`),
    ])(),
  // A child its parent holds once, given twice: the reader keeps the first.
  repeatedChild: (text, random) =>
    pick(random, [
      () => replaceOne(text, /<\/([\w-]+:)?BPMNPlane>/, random, (match) => `${match[0]}<${match[1] ?? ''}BPMNPlane id="Again_${below(random, 1000)}" />`),
      () => insertInto(text, random, '<bpmn:extensionElements><v:one xmlns:v="urn:fuzz" /></bpmn:extensionElements><bpmn:extensionElements><v:two xmlns:v="urn:fuzz" /></bpmn:extensionElements>'),
    ])(),
  emptyNumber: (text, random) => insertInto(text, random, '<bpmn:standardLoopCharacteristics loopMaximum="" />'),
  doctype: (text) => text.replace(/^(<\?xml[^>]*\?>)?/, `$1<!DOCTYPE definitions [<!ENTITY e "${'x'.repeat(10)}">]>`),
  // Each edge binds di to BPMN's DI, each waypoint binds it back.
  diRebound: (text, random) => {
    if (!text.includes(`xmlns:di="${DD_DI}"`)) return text;
    return replaceOne(text, /<bpmndi:BPMNEdge\b([^>]*)>([^]*?)<\/bpmndi:BPMNEdge>/, random, (match) =>
      `<di:BPMNEdge xmlns:di="${BPMN_DI}"${match[1]}>${match[2].replace(/<di:waypoint\b/g, `<di:waypoint xmlns:di="${DD_DI}"`)}</di:BPMNEdge>`);
  },
  // Every lane that has no child lanes holds an empty set of them.
  emptyChildLaneSets: (text) =>
    text
      .replace(/<((?:[\w-]+:)?)lane\b([^>]*[^/>])?\/>/g, '<$1lane$2></$1lane>')
      .replace(
        /(<((?:[\w-]+:)?)lane\b[^>]*>)((?:(?!<\/?(?:[\w-]+:)?(?:lane|childLaneSet)\b)[^])*)(<\/\2lane>)/g,
        (_match, open: string, prefix: string, content: string, close: string) => `${open}${content}<${prefix}childLaneSet />${close}`,
      ),
  longName: (text, random) =>
    replaceOne(text, /\bname="[^"]*"/, random, () => `name="${pick(random, ['x', 'a word '])}${'y'.repeat(100_000 + below(random, 900_000))}"`),
  controlCharacters: (text, random) =>
    replaceOne(text, /\bname="([^"]*)"/, random, (match) => `name="${match[1]}${pick(random, ODD_CHARACTERS)}${pick(random, ODD_CHARACTERS)}z"`),
};

export const MUTATION_NAMES = Object.keys(MUTATIONS);

export interface FuzzCase {
  seedName: string;
  mutations: string[];
  text: string;
}

/** One case: a reference diagram with one to three mutations. */
export function fuzzCase(seeds: readonly [string, string][], random: Random): FuzzCase {
  const [seedName, seedText] = pick(random, seeds);
  const mutations = Array.from({ length: 1 + below(random, 3) }, () => pick(random, MUTATION_NAMES));
  let text = seedText;
  for (const name of mutations) text = MUTATIONS[name](text, random);
  return { seedName, mutations, text };
}
