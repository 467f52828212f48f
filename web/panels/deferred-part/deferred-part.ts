// A part of the page that the first screen does not show arrives as a script
// chunk of its own, fetched the first time it is needed, so that the page's
// start does not parse and run it.

export interface PartLoader<Module> {
  /** The part's module: fetched on the first call, the same promise after. */
  load(): Promise<Module>;
}

/**
 * A failed fetch is not kept: the next time the part is needed it is
 * fetched again, and nothing else on the page has changed meanwhile.
 */
export function partLoader<Module>(fetchModule: () => Promise<Module>): PartLoader<Module> {
  let loading: Promise<Module> | undefined;
  return {
    load() {
      loading ??= fetchModule().catch((error: unknown) => {
        loading = undefined;
        throw error;
      });
      return loading;
    },
  };
}

/** What the user reads in the part's place when it could not be fetched. */
export function partFailureText(error: unknown): string {
  const reason = error instanceof Error ? error.message : String(error);
  return `This part of the window could not be loaded (${reason}). Close it and open it again to try once more.`;
}
