// The kiv metamodel extension, handed to the modeler under the key "kiv",
// and the file format's reading and writing around the toolkit's; the
// module puts the writing's stages on the modeler's writer.
import WriterModule from '../writer';
import FileFormatWriting from './FileFormatWriting';
import descriptor from './kiv-moddle.json';

export const kivModdleDescriptor = descriptor;

/** Attributes that every task type gains, in output order. */
export const TASK_EXTENSION_ATTRIBUTES: readonly string[] = descriptor.types
  .find((type) => type.name === 'TaskExtension')!
  .properties.map((property) => property.name);

export { addFileFormatStages, fileWriter, type FileModdle } from './file-format';
export { FileFormatModdle } from './FileFormatModdle';
export { MAX_INDENT_LEVELS } from './formatted-text';
export { droppedContent, DROPPED_EXAMPLES, type DroppedContent, type DroppedItem } from './dropped-content';
export { dropForbiddenText } from './read-repair';

export default {
  __depends__: [WriterModule],
  __init__: ['fileFormatWriting'],
  fileFormatWriting: ['type', FileFormatWriting],
};
