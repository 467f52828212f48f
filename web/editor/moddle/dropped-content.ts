// What the reader left out of the model while it read a file. It skips an
// element with a duplicate id, one whose id is not an XML name and one in a
// place it does not expect, with all it holds; it skips text where no text
// belongs and drops references to ids it did not find. Each leaves only a
// warning, and the next save writes the file without it. Warnings that lose
// nothing (an encoding other than UTF-8, and the importer's about drawing)
// are no loss. The file format's reading adds warnings of its own for what
// it leaves out (`LostWarning`), each with what it counts.

export interface DroppedItem {
  /**
   * The element's name without prefix, "text", "reference", "DOCTYPE", or
   * "attribute" and the attribute's name.
   */
  kind: string;
  id?: string;
}

export interface DroppedContent {
  count: number;
  /** The first few items, in the file's order. */
  examples: DroppedItem[];
}

export const DROPPED_EXAMPLES = 5;

/** A warning of the reader's, as the import reports it. */
export interface ImportWarning {
  message?: string;
  error?: { message?: string };
  value?: unknown;
  lost?: { item: DroppedItem; count: number };
}

/** A warning of the file format's reading about something it left out. */
export interface LostWarning {
  message: string;
  lost: { item: DroppedItem; count: number };
}

export const lostWarning = (message: string, item: DroppedItem, count: number): LostWarning => ({
  message,
  lost: { item, count },
});

const UNPARSABLE = /^unparsable content (.*?) ?detected\n\tline: (\d+)\n\tcolumn: (\d+)/;
const NAMED_ID = /\bID <(.*)>$/;

/** The id attribute of the tag that starts at a line and column (both from 0) of the text. */
function idAt(text: string, line: number, column: number): string | undefined {
  let at = 0;
  for (let current = 0; current < line && at !== -1; current++) at = text.indexOf('\n', at) + 1 || -1;
  if (at === -1) return undefined;
  const start = text.indexOf('<', at + column);
  if (start === -1) return undefined;
  const end = text.indexOf('>', start);
  const tag = text.slice(start, end === -1 ? undefined : end);
  return /\sid\s*=\s*(?:"([^"]*)"|'([^']*)')/.exec(tag)?.slice(1).find((id) => id !== undefined);
}

const isReference = (warning: ImportWarning) => (warning.message ?? '').startsWith('unresolved reference <');
const isDropped = (warning: ImportWarning) =>
  Boolean(warning.lost) || isReference(warning) || UNPARSABLE.test(warning.message ?? '');

function droppedItem(warning: ImportWarning, text: string): DroppedItem {
  if (warning.lost) return warning.lost.item;
  if (isReference(warning)) {
    return { kind: 'reference', id: typeof warning.value === 'string' ? warning.value : undefined };
  }
  const [, data, line, column] = UNPARSABLE.exec(warning.message ?? '')!;
  const tag = /^<\/?([^\s>/]+)/.exec(data);
  if (!tag) return { kind: 'text' };
  const kind = tag[1].slice(tag[1].indexOf(':') + 1);
  const named = NAMED_ID.exec(warning.error?.message ?? '');
  return { kind, id: named ? named[1] : idAt(text, Number(line), Number(column)) };
}

/** What the warnings of reading `text` say was left out, or null for nothing. */
export function droppedContent(warnings: readonly ImportWarning[], text: string): DroppedContent | null {
  let count = 0;
  const examples: DroppedItem[] = [];
  for (const warning of warnings) {
    if (!isDropped(warning)) continue;
    count += warning.lost?.count ?? 1;
    // Finding an id reads the text: only for the few that are shown.
    if (examples.length < DROPPED_EXAMPLES) examples.push(droppedItem(warning, text));
  }
  return count === 0 ? null : { count, examples };
}
