// KIV_TEST_TIME_SCALE (default 1) multiplies every bound that a test gives a
// wait, for machines slower than the ones the bounds were chosen on. A wait
// ends when its condition holds; its bound only says when to give up.
export function testTimeScale(): number {
  const scale = Number(process.env.KIV_TEST_TIME_SCALE ?? 1);
  return Number.isFinite(scale) && scale > 0 ? scale : 1;
}

// The bound of a wait given `ms`, scaled.
export const patience = (ms: number): number => ms * testTimeScale();
