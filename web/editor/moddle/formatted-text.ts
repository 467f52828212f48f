// Lays out the writer's unformatted text as its formatted output does: one
// element per line, two blanks per level, an element whose content starts
// with text on one line with it. Deeper than MAX_INDENT_LEVELS the
// indentation stops growing, so the text stays linear in the model however
// deeply a file nests (the writer's own indentation grows with depth, which
// makes deeply nested files quadratic in size and time).
export const MAX_INDENT_LEVELS = 32;

const INDENTS = Array.from({ length: MAX_INDENT_LEVELS + 1 }, (_, level) => '  '.repeat(level));
const indentOf = (level: number) => INDENTS[Math.min(level, MAX_INDENT_LEVELS)];

/**
 * The writer escapes "<" and ">" in attribute values and element text, so
 * every "<" opens markup and the first ">" after it closes a tag. Content
 * that starts with text (text, or text mixed with elements in foreign
 * content) is written as the writer gave it: a blank or line break added
 * there would be part of the text when the file is read again.
 */
export function formatWrittenXml(text: string): string {
  const out: string[] = [];
  // Per open element: how its content is laid out.
  const layouts: ('lines' | 'inline' | 'raw')[] = [];
  let level = 0;
  let raw = 0;
  let at = 0;
  while (at < text.length) {
    if (text[at] !== '<' || text.startsWith('<?', at) || text.startsWith('<!', at)) {
      const next = text.indexOf('<', at + 1);
      const end = next === -1 ? text.length : next;
      out.push(text.slice(at, end));
      at = end;
      continue;
    }
    const close = text.indexOf('>', at);
    if (close === -1) throw new Error('unterminated tag in the written text');
    const tag = text.slice(at, close + 1);
    at = close + 1;
    if (tag.startsWith('</')) {
      const layout = layouts.pop();
      if (layout === 'raw') {
        raw--;
        out.push(tag);
        continue;
      }
      if (layout === 'inline') raw--;
      else out.push(indentOf(--level));
      out.push(tag, '\n');
    } else if (raw > 0) {
      out.push(tag);
      if (!tag.endsWith('/>')) {
        layouts.push('raw');
        raw++;
      }
    } else if (tag.endsWith('/>')) {
      out.push(indentOf(level), tag, '\n');
    } else {
      out.push(indentOf(level), tag);
      // Content that starts with an element goes on lines of its own.
      const onOwnLines = text.startsWith('<', at) && !text.startsWith('</', at) && !text.startsWith('<!', at);
      if (onOwnLines) {
        layouts.push('lines');
        out.push('\n');
        level++;
      } else {
        layouts.push('inline');
        raw++;
      }
    }
  }
  return out.join('');
}
