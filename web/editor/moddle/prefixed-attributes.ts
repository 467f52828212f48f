// On an element of a foreign namespace the writer drops the prefix of an
// attribute in that same namespace, so "v:type" comes out as "type": another
// attribute in XML, and one of the two is lost where an element carries
// both. Before writing, such attributes are set aside under a stand-in name
// that the written text then turns back into the name as read.

import type { ModelObject } from './written-model';

const STAND_IN = '_kiv_prefixed_';

export interface SetAside {
  /** Stand-in name to the name as read. */
  names: Map<string, string>;
  undo(): void;
}

/** Works on the objects that are to be written (see written-model). */
export function setAsidePrefixedAttributes(elements: ModelObject[]): SetAside {
  const names = new Map<string, string>();
  const moved: [ModelObject, string, string, unknown][] = [];
  for (const element of elements) {
    if (!element.$descriptor?.isGeneric) continue;
    const prefix = element.$descriptor.ns?.prefix;
    if (!prefix) continue;
    for (const name of Object.keys(element)) {
      if (!name.startsWith(`${prefix}:`)) continue;
      const standIn = `${STAND_IN}${names.size}`;
      names.set(standIn, name);
      moved.push([element, name, standIn, element[name]]);
    }
  }
  for (const [element, name, standIn, value] of moved) {
    delete element[name];
    element[standIn] = value;
  }
  return {
    names,
    undo: () => {
      for (const [element, name, standIn, value] of moved.reverse()) {
        delete element[standIn];
        element[name] = value;
      }
    },
  };
}

/** Gives the set-aside attributes their names back in the written text. */
export function restorePrefixedNames(text: string, names: Map<string, string>): string {
  if (names.size === 0) return text;
  return text.replace(new RegExp(` ${STAND_IN}(\\d+)="`, 'g'), (match, index) => {
    const name = names.get(`${STAND_IN}${index}`);
    return name ? ` ${name}="` : match;
  });
}
