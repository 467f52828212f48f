// Writes a model as a file's text in stages of a fixed order, whatever order
// the modules that bring them start in. Each stage may change the model just
// before it is serialized (undone right after, last change first, before the
// write's promise settles, so nothing else ever sees the written state) and
// may rework the serialized text; the text passes run in the same order.
// Every stage's undo runs even when another's throws: a stage left undone
// would leave its change in the model (a narrowed metamodel would drop
// properties from every later save).

export interface WriteOptions {
  format?: boolean;
  [key: string]: unknown;
}

/** One write: the root being written and how. */
export interface WriteRun {
  readonly element: unknown;
  readonly options: WriteOptions;
}

/** What a stage did for one write. */
export interface StageWork {
  /** Gives the model back what the stage changed. */
  undo?(): void;
  /** The stage's pass over the serialized text. */
  text?(xml: string): string;
}

export type WriteStage = (run: WriteRun) => StageWork | void;

export type Serializer = (element: unknown, options: WriteOptions) => Promise<{ xml: string }>;

/**
 * The stages in the order they run. The file format's model fix-ups see the
 * model as the editor holds it; the file's diagram data is put back after them, and
 * then each element that needs one declares its prefix, right before
 * serializing. Then the text passes: plain attributes back in place, the
 * characters a file cannot hold, the layout.
 */
export const WRITE_STAGES = [
  'plainAttributes',
  'writtenValues',
  'setPropertiesOnly',
  'fileDi',
  'ownPrefixes',
  'xmlCharacters',
  'layout',
] as const;

export type StageName = (typeof WRITE_STAGES)[number];

/** Undoes every stage, last first; answers the first error an undo threw. */
function undoAll(done: readonly StageWork[]): { error: unknown } | undefined {
  let first: { error: unknown } | undefined;
  for (let index = done.length - 1; index >= 0; index--) {
    try {
      done[index].undo?.();
    } catch (error) {
      first ??= { error };
    }
  }
  return first;
}

export class DiagramWriter {
  private readonly stages = new Map<StageName, WriteStage>();

  constructor(private readonly serialize: Serializer) {}

  register(name: StageName, stage: WriteStage): void {
    if (!WRITE_STAGES.includes(name)) throw new Error(`the writer has no stage "${name}"`);
    if (this.stages.has(name)) throw new Error(`the writer's stage "${name}" is taken`);
    this.stages.set(name, stage);
  }

  /** The text of `element`; the serializer writes unformatted, the layout is a stage's. */
  async write(element: unknown, options: WriteOptions = {}): Promise<{ xml: string }> {
    const run: WriteRun = { element, options };
    const done: StageWork[] = [];
    let written: Promise<{ xml: string }> | undefined;
    let failure: { error: unknown } | undefined;
    // The serializer writes inside the call; its promise only reports.
    try {
      for (const name of WRITE_STAGES) {
        const work = this.stages.get(name)?.(run);
        if (work) done.push(work);
      }
      written = this.serialize(element, { ...options, format: false });
    } catch (error) {
      failure = { error };
    }
    const undoFailure = undoAll(done);
    // What failed first is what the caller hears of.
    if (failure) throw failure.error;
    if (undoFailure) throw undoFailure.error;
    let { xml } = await written!;
    for (const work of done) if (work.text) xml = work.text(xml);
    return { xml };
  }
}
