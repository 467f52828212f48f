// Forms follow the changes other commands make to their element while they
// are shown.

export interface EventSource {
  get(name: string): any;
}

/** Calls `listener` after every change on the command stack; answers the remover. */
export function onCommandStackChanged(modeler: EventSource | null | undefined, listener: () => void): () => void {
  const eventBus = modeler?.get('eventBus');
  if (!eventBus) return () => {};
  eventBus.on('commandStack.changed', listener);
  return () => eventBus.off('commandStack.changed', listener);
}
