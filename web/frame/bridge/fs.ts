// Whole-file text reading and writing, within the file-system scope.
import { invoke } from './invoke';

function asBytes(answer: unknown): Uint8Array {
  if (answer instanceof Uint8Array) return answer;
  if (answer instanceof ArrayBuffer) return new Uint8Array(answer);
  if (Array.isArray(answer)) return Uint8Array.from(answer as number[]);
  throw new Error('the shell answered a file read without bytes');
}

// The file's text, decoded as UTF-8 the way browsers decode it: malformed
// sequences become U+FFFD and a leading byte-order mark is dropped.
export async function readTextFile(path: string): Promise<string> {
  const bytes = asBytes(await invoke('plugin:fs|read_text_file', { path }));
  return new TextDecoder('utf-8').decode(bytes);
}

// Creates or replaces the file with the text's UTF-8 bytes.
export async function writeTextFile(path: string, text: string): Promise<void> {
  await invoke('plugin:fs|write_text_file', {}, { body: new TextEncoder().encode(text), headers: { path } });
}
