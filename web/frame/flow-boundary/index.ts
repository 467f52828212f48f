// The edge of a flow that nobody awaits: its failure is logged, never left
// as an unhandled rejection.
export type ErrorLog = (message: string, error: unknown) => void;

export const consoleErrorLog: ErrorLog = (message, error) => console.error(message, error);

export async function logFailure(what: string, run: () => Promise<void>, logError: ErrorLog): Promise<void> {
  try {
    await run();
  } catch (error) {
    logError(`${what} failed:`, error);
  }
}
