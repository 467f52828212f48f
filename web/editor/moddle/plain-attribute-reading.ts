// The reader looks an attribute up by its local name as well, so an
// un-prefixed "status" on a task would be read as the declared kiv:status
// and written back with the prefix. In the file only the prefixed form is
// ours: while a document is read, the product's task attributes answer to
// their prefixed names only. Program code keeps reaching them by local name.

interface Descriptor {
  ns: { prefix: string };
  properties: { name: string; ns: { prefix: string; localName: string } }[];
  propertiesByName: Record<string, unknown>;
}

export interface ReadingModdle {
  getType(name: string): { $descriptor?: Descriptor };
  registry: { typeMap: Record<string, unknown> };
}

type Alias = [Record<string, unknown>, string, unknown];

function foreignAliases(moddle: ReadingModdle, prefix: string): Alias[] {
  const aliases: Alias[] = [];
  for (const name of Object.keys(moddle.registry.typeMap)) {
    let descriptor: Descriptor | undefined;
    try {
      descriptor = moddle.getType(name).$descriptor;
    } catch {
      continue;
    }
    if (!descriptor || descriptor.ns.prefix === prefix) continue;
    for (const property of descriptor.properties) {
      const { localName } = property.ns;
      if (property.ns.prefix === prefix && descriptor.propertiesByName[localName] === property) {
        aliases.push([descriptor.propertiesByName, localName, property]);
      }
    }
  }
  return aliases;
}

/**
 * Runs `read` (a read of a document by `moddle`) with the product's task
 * attributes answering to their prefixed names only; finds them at the
 * first read.
 */
export function plainAttributeReading(moddle: ReadingModdle, prefix = 'kiv'): <T>(read: () => T) => T {
  let aliases: Alias[] | undefined;
  return (read) => {
    aliases ??= foreignAliases(moddle, prefix);
    for (const [byName, localName] of aliases) delete byName[localName];
    // The reader parses inside the call; the promise only reports.
    try {
      return read();
    } finally {
      for (const [byName, localName, property] of aliases) byName[localName] = property;
    }
  };
}
