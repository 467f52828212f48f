/** Delay used for every commit of typed input in the panels. */
export const COMMIT_DELAY_MS = 300;

/**
 * Returns a function that runs `fn` once, `delayMs` after its latest call,
 * with that call's arguments. Each call cancels the run scheduled before it.
 */
export function debounce<Args extends unknown[]>(
  fn: (...args: Args) => void,
  delayMs: number = COMMIT_DELAY_MS,
): (...args: Args) => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  return (...args: Args) => {
    if (timer !== undefined) clearTimeout(timer);
    timer = setTimeout(() => {
      timer = undefined;
      fn(...args);
    }, delayMs);
  };
}
