// The value a slider takes under the pointer. A slider with no value hides
// its thumb, but the engine still places it at the middle, so a press there
// would grab the hidden thumb and set nothing; the control sets the value
// under the pointer itself instead.

export interface RangeBounds {
  min: number;
  max: number;
  step: number;
}

export interface TrackBox {
  left: number;
  width: number;
}

function decimalsOf(value: number): number {
  const text = String(value);
  const exponent = /e-(\d+)$/.exec(text);
  if (exponent) return Number(exponent[1]);
  return (text.split('.')[1] ?? '').length;
}

/**
 * The slider value at the pointer's x: the thumb's centre runs from half a
 * thumb inside the left edge to half a thumb inside the right one; the value
 * snaps to the step counted from `min` and stays within the bounds.
 */
export function rangeValueAt(x: number, track: TrackBox, { min, max, step }: RangeBounds, thumbWidth: number): number {
  if (!(max > min)) return min;
  const run = Math.max(track.width - thumbWidth, 1);
  const share = Math.min(Math.max((x - track.left - thumbWidth / 2) / run, 0), 1);
  const raw = min + share * (max - min);
  const stride = step > 0 ? step : 1;
  let steps = Math.round((raw - min) / stride);
  if (min + steps * stride > max) steps = Math.floor((max - min) / stride);
  const decimals = Math.max(decimalsOf(stride), decimalsOf(min));
  return Number((min + steps * stride).toFixed(Math.min(decimals, 20)));
}
