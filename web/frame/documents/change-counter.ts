// Counts the document's changes, so that a save can tell whether the
// document moved on while its text was being written.
import type { Readable } from 'svelte/store';
import type { DocumentState } from '../stores';

export class ChangeCounter {
  #count = 0;
  readonly #unsubscribe: () => void;

  constructor(documents: Readable<DocumentState>) {
    // Every change publishes a new record; while the document is dirty each
    // publication may be an edit, so each one counts.
    this.#unsubscribe = documents.subscribe((state) => {
      if (state.isDirty) this.#count += 1;
    });
  }

  get value(): number {
    return this.#count;
  }

  dispose(): void {
    this.#unsubscribe();
  }
}
