// Which diagram data from a file can be drawn. The reader leaves a number
// that is not finite out of the model, so a box or point may lack one; a
// size below zero cannot be drawn either.

interface UncheckedBox {
  x?: unknown;
  y?: unknown;
  width?: unknown;
  height?: unknown;
}

const finite = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

export function isUsableBox(box: UncheckedBox | undefined | null): boolean {
  if (!box) return false;
  const { x, y, width, height } = box;
  return finite(x) && finite(y) && finite(width) && finite(height) && width >= 0 && height >= 0;
}

export function areUsablePoints(points: readonly { x?: unknown; y?: unknown }[] | undefined | null): boolean {
  return !points || points.every((point) => finite(point?.x) && finite(point?.y));
}

/** A text box whose unusable sides are left to the text layout's defaults. */
export function finiteTextBox<T extends { width?: unknown; height?: unknown }>(box: T | undefined): T | undefined {
  if (!box) return box;
  const usable = (value: unknown) => finite(value) && value >= 0;
  if (usable(box.width) && usable(box.height)) return box;
  const copy: Record<string, unknown> = { ...box };
  if (!usable(box.width)) delete copy.width;
  if (!usable(box.height)) delete copy.height;
  return copy as T;
}
