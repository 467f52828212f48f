// What a step of a file flow came to. The shell's refusals and the editor's
// answers are outcomes, never exceptions: an exception in a flow is a fault
// of the program, and the flow's edge only logs it.

/** Why a step of a file flow did not happen. */
export type FileFailure =
  /** The shell could not show the open or save dialog. */
  | { kind: 'dialog'; reason: string }
  /** The shell refused to open a further window. */
  | { kind: 'window'; reason: string }
  /** The shell could not read the file. */
  | { kind: 'read'; path: string; reason: string }
  /** The editor could not show the file's text. */
  | { kind: 'import'; path: string; reason: string }
  /** There is no editor to take the document's text from. */
  | { kind: 'no-editor'; path: string | null }
  /** The editor answered with no text. */
  | { kind: 'no-text'; path: string | null }
  /** The editor could not write the diagram as text. */
  | { kind: 'export'; path: string | null; reason: string }
  /** The shell could not write the file. */
  | { kind: 'write'; path: string; reason: string };

export type FileOutcome<T = void> = { ok: true; value: T } | { ok: false; failure: FileFailure };

export const succeeded = <T>(value: T): FileOutcome<T> => ({ ok: true, value });

export const done: FileOutcome = { ok: true, value: undefined };

export const failed = (failure: FileFailure): { ok: false; failure: FileFailure } => ({ ok: false, failure });
