// One debounced writer per step type, kept for the panel's life, so edits of
// different step types are written independently. What still waits can be
// written at once, before a save, a close or a copy.
import { COMMIT_DELAY_MS, debounce } from '../fields/debounce';

interface Writer {
  pending: string | undefined;
  later: () => void;
}

export class DescriptionWriters {
  private readonly writers = new Map<string, Writer>();

  constructor(
    private readonly write: (stepType: string, text: string) => void,
    private readonly delayMs = COMMIT_DELAY_MS,
  ) {}

  /** Writes the text for the step type once typing has paused. */
  schedule(stepType: string, text: string): void {
    const writer = this.writerOf(stepType);
    writer.pending = text;
    writer.later();
  }

  /** The text still waiting to be written for the step type, if any. */
  pendingText(stepType: string): string | undefined {
    return this.writers.get(stepType)?.pending;
  }

  /** Writes every waiting text now. */
  flushAll(): void {
    for (const stepType of this.writers.keys()) this.run(stepType);
  }

  private writerOf(stepType: string): Writer {
    let writer = this.writers.get(stepType);
    if (!writer) {
      writer = { pending: undefined, later: debounce(() => this.run(stepType), this.delayMs) };
      this.writers.set(stepType, writer);
    }
    return writer;
  }

  private run(stepType: string): void {
    const writer = this.writers.get(stepType);
    if (!writer || writer.pending === undefined) return;
    const text = writer.pending;
    writer.pending = undefined;
    this.write(stepType, text);
  }
}
