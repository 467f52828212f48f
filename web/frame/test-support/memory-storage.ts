// A local storage stand-in that can be told to refuse reads or writes.
import type { KeyValueStorage } from '../stores';

export class MemoryStorage implements KeyValueStorage {
  readonly items = new Map<string, string>();
  refuseReads = false;
  refuseWrites = false;

  constructor(initial: Record<string, string> = {}) {
    for (const [key, value] of Object.entries(initial)) this.items.set(key, value);
  }

  getItem(key: string): string | null {
    if (this.refuseReads) throw new Error('SecurityError');
    return this.items.get(key) ?? null;
  }

  setItem(key: string, value: string): void {
    if (this.refuseWrites) throw new Error('QuotaExceededError');
    this.items.set(key, value);
  }
}
