// The name of one connection, committed 300 ms after the last keystroke to
// that connection, even when the selection has moved on.
import { createPendingCommit, type PendingCommit, type PendingCommitOptions } from '../fields';

export interface Connection {
  businessObject?: { name?: unknown } | null;
}

export function connectionNameOf(connection: Connection | null | undefined): string {
  const name = connection?.businessObject?.name;
  return typeof name === 'string' ? name : '';
}

export class ConnectionNameEditor {
  private text = '';
  private readonly commitLater: PendingCommit;

  constructor(
    private readonly connection: Connection | null,
    private readonly modeler: { get(name: string): any } | null,
    options: PendingCommitOptions = {},
  ) {
    this.commitLater = createPendingCommit(() => this.commit(), options);
  }

  changed(text: string): void {
    this.text = text;
    this.commitLater.schedule();
  }

  private commit(): void {
    if (!this.connection || !this.modeler) return;
    // An empty name is removed, never written as an empty attribute.
    this.modeler.get('modeling').updateProperties(this.connection, { name: this.text === '' ? undefined : this.text });
  }
}
